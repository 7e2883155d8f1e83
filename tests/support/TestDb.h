#pragma once
// A real embedded Firebird database in a temporary folder, one per test.
#include "Firebird.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

class TestDb {
public:
    // Creates an empty database file "<tmp>/<fileName>" and opens a connection to it.
    explicit TestDb(const QString& fileName = QStringLiteral("test.fdb"));
    ~TestDb();

    QSqlDatabase& db() { return db_; }
    QString path() const { return path_; }
    QString folder() const { return dir_.path(); }
    QString connectionName() const { return name_; }

    // Runs statements; fails the test on error. DDL with bodies goes through fb::executeImmediate.
    void exec(const QString& sql);
    void execImmediate(const QString& sql);
    QVariant scalar(const QString& sql);

private:
    QTemporaryDir dir_;
    QString path_;
    QString name_;
    QSqlDatabase db_;
};

// The folder tests may use as a program folder template (the build's bin/).
QString testProgramDir();
