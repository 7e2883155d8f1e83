#pragma once
// Shared pieces of the upgrade tests: a database file of its own, the program's
// connection with its after-connect check, and databases at older versions.
#include "Connection.h"
#include "CreateDatabase.h"
#include "Errors.h"
#include "Firebird.h"
#include "IndexStatistics.h"
#include "SchemaCatalogue.h"
#include "SchemaDdl.h"
#include "Upgrade.h"
#include "UpgradeSteps.h"
#include "Version100.h"

#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

inline int g_names = 0;

// A database file of its own in a temporary folder, plus a scratch connection.
class DbFile {
public:
    explicit DbFile(bool create = true)
    {
        loc.path = dir.filePath(QStringLiteral("wm.fdb"));
        if (create) {
            fb::createDatabase(loc);
            // Test files need no synchronous writes; they would slow the tests
            // that run beside these.
            fb::setForcedWrites(loc, false);
        }
        name = QStringLiteral("upgrade_scratch_%1").arg(++g_names);
    }
    ~DbFile() { closeScratch(); }

    QSqlDatabase& scratch()
    {
        if (!db.isValid()) {
            // A sign-on's statistics run still going would meet the test's own
            // changes of structure as a conflict.
            indexstats::waitForBackgroundRun();
            db = fb::open(name, loc);
        }
        return db;
    }
    void closeScratch()
    {
        if (db.isValid()) {
            db = QSqlDatabase();
            fb::close(name);
        }
    }
    void exec(const QString& sql) { fb::executeImmediate(scratch(), sql); }
    QVariant scalar(const QString& sql)
    {
        QSqlQuery q(scratch());
        if (!q.exec(sql) || !q.next())
            throw DbError(QStringLiteral("no row: ") + sql);
        return q.value(0);
    }
    schema::Catalogue catalogue()
    {
        schema::Catalogue c = schema::readCatalogue(scratch());
        closeScratch();
        return c;
    }

    QTemporaryDir dir;
    fb::Location loc;
    QString name;
    QSqlDatabase db;
};

// The program's connection with its after-connect check, and a program folder
// (its own, or `programFolder`).
class Program {
public:
    explicit Program(const fb::Location& where, const QString& programFolder = {})
        : folderPath(programFolder.isEmpty() ? folder.path() : programFolder)
    {
        conn.location = where;
        conn.afterConnect = [this](Connection& c) {
            UpgradeHost host;
            host.setStatus = [this](const QString& t) { statuses << t; };
            host.showViolationLists = [this] { ++violationListsShown; };
            CheckDatabaseVersion(c, folderPath, host);
        };
    }
    // Connects as a sign-on does; false when the connect was cancelled.
    bool signOn()
    {
        try {
            conn.connect();
            return true;
        } catch (const Abort&) {
            return false;
        }
    }
    QString streets() const { return QDir(folderPath).filePath(QStringLiteral("Streets.txt")); }

    QTemporaryDir folder;
    QString folderPath;
    Connection conn{QStringLiteral("dbMain_upgrade_%1").arg(++g_names)};
    QStringList statuses;
    int violationListsShown = 0;
};

// A database made by the program's creation function.
void createFresh(DbFile& f)
{
    schema::createDatabase(f.loc, QStringLiteral("admin"), QStringLiteral("secret"));
}

// Differences the upgrade keeps on purpose, each with its reason.
struct Deliberate {
    QString object;
    const char* reason;
};
const QList<Deliberate> kDeliberate = {
    {"GEN_TO_DO_DEFAULTS_ID", "generator of the historical to-do tables, never dropped by the steps"},
    {"GEN_TO_DO_ID", "generator of the historical to-do tables, never dropped by the steps"},
    {"GEN_TO_DO_INSPECTIONS_ID", "generator of the historical to-do tables, never dropped by the steps"},
    {"GEN_TO_DO_CATEGORY_ID", "generator of the historical to-do tables, never dropped by the steps"},
    {"GEN_TO_DO_DEFAULT_GROUPS_ID", "generator of the historical to-do tables, never dropped by the steps"},
    {"GEN_TO_DO_DEFAULT_CATGS_ID", "generator of the historical to-do tables, never dropped by the steps"},
    {"GEN_CPTED_CATGS_ID", "generator of CPTED_CATGS (step 130), which step 137 drops without it"},
};

QStringList unexplained(const QStringList& diffs)
{
    QStringList out;
    for (const QString& d : diffs) {
        bool known = false;
        for (const Deliberate& k : kDeliberate)
            if (d.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(k.object))))
                known = true;
        if (!known)
            out << d;
    }
    return out;
}

void addUsers(DbFile& f)
{
    f.exec(QStringLiteral("INSERT INTO AREA (AREA_ID, AREA_NAME) VALUES (7, 'NORTH')"));
    f.exec(QStringLiteral("INSERT INTO DB_USERS (DB_USER_ID, DB_USER_NAME, DB_USER_PASSWORD) VALUES (1, 'ann', 'a')"));
    f.exec(QStringLiteral("INSERT INTO DB_USERS (DB_USER_ID, DB_USER_NAME, DB_USER_PASSWORD) VALUES (2, 'bob', 'b')"));
}

QList<QVariantList> rows(DbFile& f, const QString& sql)
{
    QList<QVariantList> out;
    QSqlQuery q(f.scratch());
    if (!q.exec(sql))
        throw DbError(QStringLiteral("failed: ") + sql);
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << (q.isNull(i) ? QVariant() : q.value(i));
        out << r;
    }
    return out;
}

// A database brought by the steps up to `version` and stored at that version.
void upgradeTo(DbFile& f, int version)
{
    buildVersion100(f.scratch());
    addUsers(f);
    f.closeScratch();
    Connection c(QStringLiteral("upgrade_to_%1").arg(++g_names));
    c.location = f.loc;
    c.connect();
    upgrade::Upgrader u(c, f.dir.path(), {});
    upgrade::runSteps(u, 100, version);
    upgrade::writeVersion(c, version);
    c.disconnect();
}

} // namespace
