/*
 * Sets up each property-screen test. Constructing the fixture opens the database through the base
 * fixture as "admin", points the rules and the global PropertyHost callbacks at the fixture's own
 * fields, and shows a main window that registers itself as the MDI host. The lookupUserArea
 * callback copies the user's area id and name from the database into mainAreaId and mainAreaName,
 * and the area callbacks return those fields. The helper methods insert rows, draw most ids from
 * generators and return those ids. open() runs the property command and hands back the global
 * form, which the destructor deletes before the window and the database go away.
 */
#pragma once
// A fresh database with the shared data module, a main window stand-in that
// holds child screens, and the signed-on user "admin" of the area "ALL".
#include "Dm1Fixture.h"
#include "MdiHost.h"
#include "PropertyHost.h"
#include "TPropertyFrm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <memory>

// A main window whose central widget is an MDI area. It is the MDI host for as long as it lives,
// and it records the welcome panel state and each status line so that tests can inspect them.
class TestHostWindow : public QMainWindow, public MdiHost {
public:
    TestHostWindow()
    {
        area_ = new QMdiArea(this);
        setCentralWidget(area_);
        resize(1024, 768);
        // Registration is undone in the destructor, so the global host does not keep pointing at
        // this window after it is destroyed.
        setMdiHost(this);
    }
    ~TestHostWindow() override { setMdiHost(nullptr); }
    QWidget* hostWindow() override { return this; }
    QMdiArea* mdiArea() override { return area_; }
    void ShowWelcomePanel() override { welcome = true; }
    void HideWelcomePanel() override { welcome = false; }
    // status holds only the latest text, while statusHistory keeps every text in order, repeats
    // included.
    void setStatusLine(const QString& text) override
    {
        status = text;
        statusHistory << text;
    }

    bool welcome = true;
    QString status;
    QStringList statusHistory;

private:
    QMdiArea* area_;
};

struct PropertyFixture : Dm1Fixture {
    std::unique_ptr<TestHostWindow> window;
    // The signed-on user and what the main window read for it.
    QString user = QStringLiteral("admin");
    // country, city, state and zip are read by the host callbacks at each call, so a test can
    // change them before opening the screen. city, state and zip start empty.
    QString country = QStringLiteral("USA");
    QString city, state, zip;
    // These stay 0 and empty until the host's lookupUserArea callback runs. The rules callbacks
    // read these same fields, so both sides see one value.
    int mainAreaId = 0;
    QString mainAreaName;

    PropertyFixture() : Dm1Fixture(QStringLiteral("admin"))
    {
        // Every callback captures this and reads the current field value when called, so none of
        // them may be called after the fixture is gone.
        rules->userName = [this] { return user; };
        rules->userAreaId = [this] { return mainAreaId; };
        rules->userAreaName = [this] { return mainAreaName; };

        PropertyHost& h = propertyHost();
        h.userName = [this] { return user; };
        h.agencyCountry = [this] { return country; };
        h.defaultCity = [this] { return city; };
        h.defaultState = [this] { return state; };
        h.defaultZip = [this] { return zip; };
        // A no-op, so the agency country is only what the country field holds.
        h.loadAgencyCountry = [] {};
        // Reads the area id for the user as DB_USERS holds it now, then reads the name with that
        // id. The name query depends on the id just read, so the two assignments must stay in this
        // order.
        h.lookupUserArea = [this] {
            mainAreaId =
                scalar("SELECT DB_USER_AREA_ID FROM DB_USERS WHERE DB_USER_NAME = :N", {{"N", user}}).toInt();
            mainAreaName =
                scalar("SELECT AREA_NAME FROM AREA WHERE AREA_ID = :A", {{"A", mainAreaId}}).toString();
        };
        h.mainUserAreaName = [this] { return mainAreaName; };

        window = std::make_unique<TestHostWindow>();
        window->show();
    }

    // The order of steps matters. The form is deleted first, while its window and database still
    // exist. Resetting the window then unregisters the host, and the database is closed. Last, the
    // host callbacks are reset so that nothing still captures this fixture.
    ~PropertyFixture()
    {
        delete PropertyFrm;
        window.reset();
        closeDb();
        propertyHost() = PropertyHost{};
    }

    // Converts a scalar query to int. It is also used for a query that returns one id instead of a
    // count.
    int count(const QString& sql, const QVariantMap& params = {}) { return scalar(sql, params).toInt(); }

    // Areas 901 and 902 with beats, a type and an activity status.
    void addLookups()
    {
        exec("INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (901, 'AAB South')");
        exec("INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (902, 'AAA North')");
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (911, 901, 'AA South 1')");
        exec("INSERT INTO BEAT (BEAT_ID, AREA_ID, BEAT_NAME) VALUES (913, 902, 'AA North 1')");
        exec("INSERT INTO PROP_TYPE (TYPE_ID, TYPE_NAME) VALUES (921, 'AA Apartments')");
        exec("INSERT INTO ACTIVITY_STATUS (ACTIVITY_STATUS_ID, ACTIVITY_STATUS_NAME) VALUES (931, 'AA "
             "Active')");
    }

    // The beat follows the area: 902 gets 913, and any other area gets 911. For example,
    // addProperty("X", 902) stores AREA_ID 902 with BEAT_ID 913.
    int addProperty(const QString& name, int area = 901)
    {
        // The id is taken from the generator before the insert so that it can be returned.
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_PROPERTY_ID"));
        exec(
            "INSERT INTO PROPERTY (PROPERTY_ID, PROPERTY_NAME, AREA_ID, BEAT_ID, TYPE_ID, ACTIVITY_STATUS_ID)"
            " VALUES (:ID, :NAME, :AREA, :BEAT, 921, 931)",
            {{"ID", id}, {"NAME", name}, {"AREA", area}, {"BEAT", area == 902 ? 913 : 911}});
        return id;
    }

    int addAddress(int propertyId, const QString& line1, const QString& cityName = {})
    {
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_PROP_ADDRESS_ID"));
        exec("INSERT INTO PROP_ADDRESS (PROP_ADDRESS_ID, PROPERTY_ID, PROP_ADDRESS1, PROP_CITY) VALUES (:ID, "
             ":P, :A, :C)",
             {{"ID", id}, {"P", propertyId}, {"A", line1}, {"C", cityName}});
        return id;
    }

    // One month of calls-for-service statistics with its percent changes.
    void addStats(int propertyId, int year, int month, double calls, double serious, double arrests,
                  double cfsPct, double ccPct, double arrPct)
    {
        // Unlike the other helpers, this one lets GEN_ID inside the insert pick the id, so it has
        // no id to return.
        exec("INSERT INTO EVENTS (EVENT_ID, PROPERTY_ID, E_YEAR, E_MONTH, NUM_CALLS, NUM_SERIOUS, NUM_ARRESTS,"
             " CFS_PCT_CHANGE, CC_PCT_CHANGE, ARR_PCT_CHANGE) VALUES (GEN_ID(GEN_EVENT_ID, 1), :P, :Y, :M, :C, :S,"
             " :A, :CP, :SP, :AP)",
             {{"P", propertyId}, {"Y", year}, {"M", month}, {"C", calls}, {"S", serious}, {"A", arrests},
              {"CP", cfsPct}, {"SP", ccPct}, {"AP", arrPct}});
    }

    // Stores the address id as SOURCE_KEY under SOURCE_TABLE, which defaults to 1. PHONE_TYPE is
    // always 'Office'.
    int addPhone(int addressId, const QString& number, int sourceTable = 1)
    {
        const int id = int(Dataset::nextGeneratorValue(*dm->dbMain, "GEN_PHONE_ID"));
        exec("INSERT INTO GEN_PHONES (PHONE_ID, SOURCE_TABLE, SOURCE_KEY, PHONE_TYPE, PHONE_NUMBER)"
             " VALUES (:ID, :T, :K, 'Office', :N)",
             {{"ID", id}, {"T", sourceTable}, {"K", addressId}, {"N", number}});
        return id;
    }

    // Changes only the database row. mainAreaId and mainAreaName keep their old values until
    // lookupUserArea runs again.
    void setUserArea(int areaId)
    {
        exec("UPDATE DB_USERS SET DB_USER_AREA_ID = :A WHERE DB_USER_NAME = :N",
             {{"A", areaId}, {"N", user}});
    }

    // Returns whatever the global PropertyFrm holds after the command. The destructor deletes that
    // same pointer.
    TPropertyFrm* open()
    {
        TPropertyFrm::PropertyCommand();
        return PropertyFrm;
    }

    // Delivers pending deleteLater requests at once, so objects scheduled for deletion are gone
    // before a test checks for them.
    static void processDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
