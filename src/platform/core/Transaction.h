#pragma once
// The shared transaction: auto-commit in snapshot isolation. Every statement
// executed through it is committed as soon as it has run; nothing is held open
// for a later commit or rollback.
#include <QObject>
#include <QSqlQuery>
#include <QVariantList>

class Connection;

class Transaction : public QObject {
    Q_OBJECT
public:
    enum class Isolation { Concurrency /* snapshot */, ReadCommitted };

    Transaction(Connection* connection, QObject* parent = nullptr);

    Connection* connection() const { return connection_; }
    bool autoCommit() const { return true; }
    Isolation isolation() const { return Isolation::Concurrency; }

    // Runs one statement with positional parameters (?), connecting first when
    // needed, and commits it. Throws DbError on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});

private:
    Connection* connection_;
};
