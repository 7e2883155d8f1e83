#pragma once
// The shared transaction as the data layer runs it: every read in a short
// read-committed transaction of its own, every write (a post, a delete, an
// executed statement) in a transaction of its own that is committed as soon as
// it has run. Nothing is held open for a later commit or rollback, so other
// attachments see each change at once.
#include <QObject>
#include <QSqlQuery>
#include <QVariantList>

class Connection;

class Transaction : public QObject {
    Q_OBJECT
public:
    Transaction(Connection* connection, QObject* parent = nullptr);

    Connection* connection() const { return connection_; }
    bool autoCommit() const { return true; }

    // Runs one statement with positional parameters (?), connecting first when
    // needed, and commits it. Throws DbError on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& params = {});

private:
    Connection* connection_;
};
