#pragma once
// A fresh database in a temporary program folder with the shared data module
// on it, ready to connect without a login prompt. Header only: the tests that
// use it link the data library themselves.
#include "Connection.h"
#include "CreateDatabase.h"
#include "DM1.h"
#include "DM1Rules.h"
#include "Dataset.h"
#include "Program.h"

#include <QTemporaryDir>
#include <memory>

struct Dm1Fixture {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TDM1> dm;
    TDM1Rules* rules = nullptr;

    // `owner`: the administrator the database is created with; `folder`: the
    // program folder to use, empty for the fixture's own folder.
    explicit Dm1Fixture(const QString& owner, const QString& folder = {})
    {
        path = dir.filePath(QStringLiteral("wmmain.gdb"));
        fb::Location where;
        where.path = path;
        schema::createDatabase(where, owner, QStringLiteral("secret-pass"));
        setProgramFolder(folder.isEmpty() ? dir.path() + QLatin1Char('/') : folder);
        dm = std::make_unique<TDM1>();
        dm->dbMain->beforeConnect = {};
        dm->dbMain->afterConnect = {};
        dm->dbMain->loginPrompt = false;
        dm->dbMain->location = where;
        rules = dm1Rules();
    }
    ~Dm1Fixture() { closeDb(); }
    Dm1Fixture(const Dm1Fixture&) = delete;
    Dm1Fixture& operator=(const Dm1Fixture&) = delete;

    // Closes every shared dataset and the connection; a second call does nothing.
    void closeDb()
    {
        if (dm && !closed_) {
            dm->datasets->closeAll();
            dm->dbMain->disconnect();
            closed_ = true;
        }
    }

    Dataset& q(const char* name) { return *dm->datasets->get(QString::fromLatin1(name)); }
    int exec(const QString& sql, const QVariantMap& params = {})
    {
        return Dataset::execute(*dm->dbMain, sql, params);
    }
    QVariant scalar(const QString& sql, const QVariantMap& params = {})
    {
        return Dataset::scalar(*dm->dbMain, sql, params);
    }

    // A statement run through another attachment to the same database (another user).
    int otherExec(const QString& sql, const QVariantMap& params = {})
    {
        Connection other(QStringLiteral("other"));
        other.location = dm->dbMain->location;
        const int n = Dataset::execute(other, sql, params);
        other.disconnect();
        return n;
    }

private:
    bool closed_ = false;
};
