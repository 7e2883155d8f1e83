#pragma once
// Prepared statements and short transactions on the client library, sharing the
// attachment of a Qt connection. Qt's driver keeps a select's transaction open
// between executions of a prepared statement, so its snapshot goes stale; here
// every read runs in a read-committed transaction that ends with the read.
#include "Dataset.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>
#include <chrono>
#include <vector>

namespace fb {
struct Location;
}

namespace fbx {

// A binary blob not read yet: its id, read by readBlob() when the value is
// wanted (pictures are read for the row shown, not for every row fetched).
struct BlobRef {
    quint32 high = 0;
    quint32 low = 0;
    friend bool operator==(const BlobRef& a, const BlobRef& b) { return a.high == b.high && a.low == b.low; }
};

// Rewrites ":NAME" and ":OLD.NAME" (outside quotes and comments) to "?" and
// returns the names in order (upper case; "OLD.NAME" keeps its prefix).
QString positional(const QString& sql, QStringList* names);

// An attachment of its own, apart from any Qt connection: for work on a thread
// of its own that must not use Qt's connections. Detached when it goes.
class Attachment {
public:
    explicit Attachment(const fb::Location& where); // throws DbError
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;
    unsigned handle() const { return db_; }
    // Asks the server to end the statement running on this attachment (any thread).
    void cancel();

private:
    unsigned db_ = 0;
};

class Transaction {
public:
    // A WaitingWrite takes turns with other users' writes (the member ledger's
    // posts do): a statement that meets a row another transaction holds is
    // undone by the server at once and run again after a short pause, while
    // the time so lost to other users stays within kLockWaitMs in all for the
    // transaction; past it the conflict is told. Time spent on the work itself
    // is never bounded. The pauses go through the program's one way to wait,
    // the reason on show meanwhile.
    enum Kind { Read, Write, WaitingWrite };
    static constexpr int kLockWaitMs = 10000;
    Transaction(QSqlDatabase& db, Kind kind);
    // On an attachment of its own; `protectedTables` are reserved for this
    // transaction's writes (a Write then fails at once, as a conflict, when
    // another transaction has one of them).
    Transaction(Attachment& db, Kind kind, const QStringList& protectedTables = {});
    ~Transaction();                 // rolls back when neither committed nor rolled back
    void commit();
    void rollback();
    void* handle() { return &tr_; }
    unsigned dbHandle() const { return db_; }
    bool takesTurns() const { return kind_ == WaitingWrite; }
    // Time lost so far to rows other users hold.
    std::chrono::steady_clock::duration lostToOthers() const { return lost_; }
    void addLostToOthers(std::chrono::steady_clock::duration d) { lost_ += d; }

private:
    void start(const QStringList& protectedTables);
    unsigned db_ = 0;
    unsigned tr_ = 0;
    Kind kind_;
    std::chrono::steady_clock::duration lost_{};
};

class Statement {
public:
    Statement();
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Prepares `sql` (with ? markers) on the attachment of `db`.
    void prepare(QSqlDatabase& db, const QString& sql);
    void prepare(Attachment& db, const QString& sql);
    bool prepared() const;
    // True while the attachment it was prepared on is still the connection's.
    bool validFor(QSqlDatabase& db) const;
    void release();

    int paramCount() const;
    bool isSelect() const;
    // Executes with the values bound in order; a select then fetches with fetch().
    void execute(Transaction& tr, const QVariantList& params);
    // Binary blobs then arrive as BlobRef instead of their bytes.
    void setDeferBinaryBlobs(bool on);
    bool fetch(Transaction& tr, QVector<QVariant>& row);
    // Rows inserted, updated or deleted by the last execute.
    int rowsAffected();

    const std::vector<DatasetColumn>& columns() const { return cols_; }

private:
    void prepareOn(unsigned db, const QString& sql);
    void bind(Transaction& tr, const QVariantList& params);
    struct P;
    P* p;
    std::vector<DatasetColumn> cols_;
};

// The attachment handle of a Qt connection (throws DbError when not open).
unsigned attachment(QSqlDatabase& db);

// Runs one statement as written (no parameters, no result) in `tr`.
void executeImmediate(Transaction& tr, const QString& sql);

// The bytes of a blob (throws DbError when it cannot be read).
QByteArray readBlob(Transaction& tr, const BlobRef& blob);

} // namespace fbx

Q_DECLARE_METATYPE(fbx::BlobRef)
