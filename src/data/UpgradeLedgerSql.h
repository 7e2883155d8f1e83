#pragma once
// The statements of the member ledger's step: the kept totals filled from the
// rows, the running and membership balances mended, the reversals made twice
// by the older ledger found, and the guard against a second reversal made
// around them. The step itself is in UpgradeLedger.cpp.
#include <QList>
#include <QPair>
#include <QString>

namespace upgrade::ledgersql {

// Every member's totals, made afresh from its rows in one pass in member order.
QString fillTotals();
// Every running balance that is not the sum of the member's rows up to it, as
// such sums, written in the order of the rows' places in the file (the pages are
// then written once each, however many balances need it).
QString mendRunningBalances();
// Memberships whose balances are not their member's totals.
QString mendMemberships();

// The reversals made after the first one of the same transaction: their keys.
QString laterReversals();
// Each transaction reversed more than once: the member's name, the date and
// amount of the transaction (as text), how many reversals it has.
QString reversedMoreThanOnce();
// The guard that a transaction is reversed at most once, from now on: the
// reversals in `kept` (made twice before it) are left out of it.
QString reversedOnceIndex(const QList<int>& kept);

// The objects without which the step is not recorded: (kind, name), the kind
// as the catalogue query of ledgerObjectsPresent() takes it.
const QList<QPair<QString, QString>>& ledgerObjects();
// A select of one row per object of ledgerObjects() that the database holds.
QString ledgerObjectsPresent();

} // namespace upgrade::ledgersql
