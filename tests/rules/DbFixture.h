#pragma once
// A fresh database in a temporary program folder with the shared data module on
// it, and a small set of lookup rows whose names sort before any seeded ones.
#include "Dm1Fixture.h"

#include <QTest>

struct DbFixture : Dm1Fixture {
    QString user = QStringLiteral("tester");
    int areaId = 0;
    QString areaName = QStringLiteral("ALL");

    // `folder`: the program folder to use; empty = the fixture's own folder.
    explicit DbFixture(const QString& folder = {}) : Dm1Fixture(QStringLiteral("admin"), folder)
    {
        rules->userName = [this] { return user; };
        rules->userAreaId = [this] { return areaId; };
        rules->userAreaName = [this] { return areaName; };
    }

    // Two areas, beats in each, two types, two activity statuses: all named to sort first.
    void addLookups()
    {
        exec("INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (901, 'AAB South')");
        exec("INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (902, 'AAA North')");
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (911, 901, 'AA South 2')");
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (912, 901, 'AA South 1')");
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (913, 902, 'AA North 9')");
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (914, 902, 'AA North 3')");
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (921, 'AA Motel')");
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (922, 'AA Apartments')");
        exec("INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (931, 'AA "
             "Pending')");
        exec("INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (932, 'AA "
             "Active')");
    }

    // A property without addresses or people, stamped long ago.
    int addProperty(const QString& name, int area = 901)
    {
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_PROPERTY_ID"));
        exec(
            "INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID,"
            " DATE_LAST_MODIFIED, MODIFIED_LAST_BY) VALUES (:ID, :NAME, :AREA, 911, 921, 931, '2001-02-03', "
            "'old')",
            {{"ID", id}, {"NAME", name}, {"AREA", area}});
        return id;
    }

    // Opens the shared property list on every area and moves to `propertyId`.
    void openProperty(int propertyId)
    {
        Dataset& p = q("qProperty");
        p.setParam("SAID", 0);
        p.setParam("EAID", 9999999);
        p.open();
        QVERIFY(p.locate("PROPERTY_ID", propertyId));
    }
};
