#pragma once
// The transactions the dataset layer reads in: a short read of its own, or the
// one read shared by the details re-read after a move (kept by a detail whose
// read goes on), and the one retry of an action after a lost connection.
#include "Connection.h"
#include "DatasetFb.h"
#include "Errors.h"

#include <memory>

namespace dstx {

constexpr long kReadOnlyTransaction = 335544361L; // "attempted update during read-only transaction"

// A read transaction that ends (committed) when its last holder lets go: a
// dataset reading on demand holds the one it started its read in.
using ReadTr = std::shared_ptr<fbx::Transaction>;

ReadTr startRead(QSqlDatabase& db);
// The shared read when there is one on this attachment, else a new one.
ReadTr readOn(QSqlDatabase& db);
// The shared read died with its attachment: later reads start their own.
void forgetSharedRead();

// The shared read, or a read of its own committed by done().
struct ReadScope {
    ReadTr own;
    fbx::Transaction* tr;
    explicit ReadScope(QSqlDatabase& db);
    void done()
    {
        if (own)
            own->commit();
    }
};

// Opens one read transaction for the duration of a sync of details, so a move
// costs one transaction rather than one per detail.
struct SharedRead {
    ReadTr tr;
    explicit SharedRead(Connection* c);
    ~SharedRead();
    SharedRead(const SharedRead&) = delete;
    SharedRead& operator=(const SharedRead&) = delete;
};

// Runs a database action; when it failed because the server went away, the
// connection attaches again and the action runs once more. Rows in memory and a
// pending edit are untouched by either try.
template <class F>
auto withReconnect(Connection* c, F&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const DbError& e) {
        if (!c || e.kind() != DbError::ConnectionLost || c->lost())
            throw;
        c->markLost();
        forgetSharedRead();
    }
    return fn();
}

} // namespace dstx
