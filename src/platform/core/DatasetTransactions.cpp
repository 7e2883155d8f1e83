#include "DatasetTransactions.h"


namespace dstx {

namespace {
// The read transaction shared by the datasets re-read in one go (a master's
// details). A detail whose read goes on past its first rows keeps it until
// that read ends.
ReadTr g_read;
} // namespace

ReadTr startRead(QSqlDatabase& db)
{
    return ReadTr(new fbx::Transaction(db, fbx::Transaction::Read), [](fbx::Transaction* tr) {
        try {
            tr->commit();
        } catch (...) {
            // a read-only transaction: nothing is lost when it cannot end cleanly
        }
        delete tr;
    });
}

ReadTr readOn(QSqlDatabase& db)
{
    if (g_read && g_read->dbHandle() == fbx::attachment(db))
        return g_read;
    return startRead(db);
}

void forgetSharedRead() { g_read.reset(); }

ReadScope::ReadScope(QSqlDatabase& db)
{
    if (g_read && g_read->dbHandle() == fbx::attachment(db)) {
        tr = g_read.get();
    } else {
        own = std::make_shared<fbx::Transaction>(db, fbx::Transaction::Read);
        tr = own.get();
    }
}

SharedRead::SharedRead(Connection* c)
{
    if (g_read || !c || !c->connected())
        return;
    try {
        tr = startRead(c->db());
        g_read = tr;
    } catch (...) {
        tr.reset();
    }
}

SharedRead::~SharedRead()
{
    if (tr && g_read == tr)
        g_read.reset();
}

} // namespace dstx
