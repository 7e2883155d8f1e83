// Attachments and transactions of the client library.
#include "DatasetFb.h"

#include "Errors.h"
#include "Firebird.h"

#include <QSqlDriver>
#include <ibase.h>

namespace fbx {

// Rejects a driver handle whose size is not that of isc_db_handle, so a connection from another
// driver is refused rather than read as an attachment.
unsigned attachment(QSqlDatabase& db)
{
    if (!db.isValid() || !db.isOpen())
        throw DbError(QStringLiteral("Not connected to the database"));
    QVariant h = db.driver()->handle();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        throw DbError(QStringLiteral("Not connected to a Firebird database"));
    return *static_cast<isc_db_handle*>(h.data());
}

// ---- Attachment ----

Attachment::Attachment(const fb::Location& where) : db_(fb::attach(where)) {}

Attachment::~Attachment()
{
    ISC_STATUS_ARRAY st{};
    // Passes a copy because the client library takes the handle by pointer; db_ is left untouched.
    isc_db_handle db = db_;
    if (db)
        isc_detach_database(st, &db);
}

void Attachment::cancel()
{
    ISC_STATUS_ARRAY st{};
    isc_db_handle db = db_;
    // Status is ignored: a request that finds nothing running ends nothing.
    fb_cancel_operation(st, &db, fb_cancel_raise);
}

// ---- Transaction ----

Transaction::Transaction(QSqlDatabase& db, Kind kind) : db_(attachment(db)), kind_(kind) { start({}); }

Transaction::Transaction(Attachment& db, Kind kind, const QStringList& protectedTables)
    : db_(db.handle()), kind_(kind)
{
    start(protectedTables);
}

void Transaction::start(const QStringList& protectedTables)
{
    // Read committed with record versions reads the latest committed row instead of waiting, and
    // nowait reports a locked row at once.
    static const char readTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                   isc_tpb_rec_version, isc_tpb_nowait};
    // A waiting write does not wait in the server: its statements take turns
    // (see DatasetFb.cpp), so that only the time lost to other users counts.
    static const char writeTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                    isc_tpb_rec_version, isc_tpb_nowait};
    QByteArray tpb = kind_ == Read ? QByteArray::fromRawData(readTpb, sizeof readTpb)
                                   : QByteArray::fromRawData(writeTpb, sizeof writeTpb);
    // Each table adds lock_write, a one-byte length, the upper-cased name and protected; for
    // "ledger" that is lock_write, 6, "LEDGER", protected.
    for (const QString& table : protectedTables) {
        const QByteArray name = table.toUpper().toUtf8();
        tpb.append(char(isc_tpb_lock_write)).append(char(name.size())).append(name).append(char(isc_tpb_protected));
    }
    ISC_STATUS_ARRAY st{};
    isc_db_handle dbh = db_;
    // tr_ receives the new handle; on failure it stays 0, and the constructor throws.
    if (isc_start_transaction(st, &tr_, 1, &dbh, short(tpb.size()), tpb.constData()))
        throw fb::statusError(st, QStringLiteral("Cannot start a transaction"));
}

Transaction::~Transaction()
{
    if (tr_) {
        ISC_STATUS_ARRAY st{};
        isc_rollback_transaction(st, &tr_);
    }
}

void Transaction::commit()
{
    if (!tr_)
        return;
    ISC_STATUS_ARRAY st{};
    // A failed commit keeps tr_, so the destructor or rollback() can still roll back.
    if (isc_commit_transaction(st, &tr_))
        throw fb::statusError(st, QStringLiteral("Commit failed"));
    tr_ = 0;
}

void Transaction::rollback()
{
    if (!tr_)
        return;
    ISC_STATUS_ARRAY st{};
    // Rollback errors are ignored and tr_ is cleared either way, so a second call does nothing.
    isc_rollback_transaction(st, &tr_);
    tr_ = 0;
}

} // namespace fbx
