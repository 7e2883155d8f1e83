#pragma once
// Other users of a database, for the tests of several users at once (header
// only; the test links the data and core libraries):
//  - ServerDatabase: a fresh database of its own on the test server, dropped at the end;
//  - OpenWrite: another user's write transaction, left open until commit() or rollback();
//  - onlineForTwo(): the database in use again, two users attached at once.
#include "Connection.h"
#include "CreateDatabase.h"
#include "Dataset.h"
#include "DatasetFb.h"
#include "Errors.h"
#include "Firebird.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <atomic>
#include <memory>

namespace otherusers {

inline int serial()
{
    static std::atomic<int> n{0};
    return ++n;
}

// A database of its own on the test server (WM_TEST_FB_HOST, WM_TEST_FB_PASSWORD).
struct ServerDatabase {
    fb::Location loc;

    // `fresh`: the program's own new database; else an empty one, for an older
    // version to be built in it. `path`: where, instead of a name of its own.
    explicit ServerDatabase(const QString& tag, bool forcedWrites = true, bool fresh = true, const QString& path = {})
    {
        loc.host = qEnvironmentVariable("WM_TEST_FB_HOST");
        loc.password = qEnvironmentVariable("WM_TEST_FB_PASSWORD");
        loc.path = !path.isEmpty() ? path
                                   : QDir::tempPath()
                + QStringLiteral("/wm-%1-%2-%3.fdb").arg(tag).arg(QCoreApplication::applicationPid()).arg(serial());
        QFile::remove(loc.path);
        if (fresh)
            schema::createDatabase(loc, QStringLiteral("admin"), QStringLiteral("pw"));
        else
            fb::createDatabase(loc);
        if (!forcedWrites)
            fb::setForcedWrites(loc, false);
    }
    ~ServerDatabase()
    {
        // An update cut short leaves it shut down to one attachment.
        try {
            fb::bringOnline(loc);
        } catch (...) {
        }
        try {
            fb::dropDatabase(loc);
        } catch (...) {
        }
        QFile::remove(loc.path);
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;
};

// Another user in the middle of a write: the transaction (one that waits for
// locks, as the ledger's writes do) stays open until commit() or rollback().
struct OpenWrite {
    QString name = QStringLiteral("open_write_%1").arg(serial());
    QSqlDatabase db;
    std::unique_ptr<fbx::Transaction> tr;

    explicit OpenWrite(const fb::Location& where, const QString& sql = {}, const QVariantMap& params = {})
    {
        db = fb::open(name, where);
        tr = std::make_unique<fbx::Transaction>(db, fbx::Transaction::WaitingWrite);
        if (!sql.isEmpty())
            run(sql, params);
    }
    ~OpenWrite()
    {
        tr.reset();
        db = QSqlDatabase();
        fb::close(name);
    }
    OpenWrite(const OpenWrite&) = delete;
    OpenWrite& operator=(const OpenWrite&) = delete;

    // One statement with values bound by name; the first column of its first row.
    QVariant run(const QString& sql, const QVariantMap& params = {})
    {
        QStringList names;
        const QString pos = fbx::positional(sql, &names);
        QVariantList values;
        for (const QString& n : names)
            values << params.value(n);
        fbx::Statement st;
        st.prepare(db, pos);
        st.execute(*tr, values);
        QVector<QVariant> row;
        return st.fetch(*tr, row) && !row.isEmpty() ? row[0] : QVariant();
    }
    void commit() { tr->commit(); }
    void rollback() { tr->rollback(); }
};

// True when the database is in use again: its header says it is online, and
// two users are attached to it at once (`second` as the other one), which a
// database shut down to one attachment refuses.
inline bool onlineForTwo(const fb::Location& where, const fb::Location& second = {})
{
    if (fb::headerShutdown(where) != fb::Shutdown::Online)
        return false;
    const QString a = QStringLiteral("online_first_%1").arg(serial());
    const QString b = QStringLiteral("online_second_%1").arg(serial());
    bool both = false;
    try {
        QSqlDatabase first = fb::open(a, where);
        QSqlDatabase other = fb::open(b, second.path.isEmpty() ? where : second);
        both = first.isOpen() && other.isOpen();
    } catch (const DbError&) {
    }
    fb::close(b);
    fb::close(a);
    return both;
}

} // namespace otherusers
