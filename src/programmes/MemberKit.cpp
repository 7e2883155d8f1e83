/*
 * Builds the controls the membership dialogs share and wraps ledger changes so that the database's
 * refusals reach the user in the program's words. The combos write into the dataset row only
 * through violations::comboToRow, which is given the caller's loading flag. The comment box is
 * bound straight to the row's COMMENT column.
 */
#include "MemberKit.h"

#include "Dataset.h"
#include "DbControls.h"
#include "Errors.h"
#include "Guard.h"
#include "PageKit.h"
#include "TLcComboBox.h"
#include "ViolationKit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace memberkit {

TLcComboBox* combo(QWidget* parent, const char* name, Dataset* row, const char* column, const bool& loading)
{
    auto* c = new TLcComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(260);
    const QString col = QLatin1String(column);
    // loading is captured by reference, so each change sees the flag's current value; the flag
    // must outlive the combo. The write runs inside runGuarded, not bare in the handler.
    c->OnChange = [c, row, col, &loading](QObject*) {
        runGuarded([&] { violations::comboToRow(c, row, col, loading); });
    };
    return c;
}

void addComment(QGridLayout* grid, int& r, Dataset* row, const QString& caption)
{
    QWidget* parent = grid->parentWidget();
    grid->addWidget(pagekit::label(parent, caption), r++, 0, 1, 3);
    auto* comment = new DbMemo(parent);
    comment->setObjectName(QStringLiteral("memComment"));
    comment->bind(row, QStringLiteral("COMMENT"));
    comment->setFixedHeight(70);
    grid->addWidget(comment, r++, 0, 1, 3);
}

std::pair<QPushButton*, QPushButton*> addExitButtons(QWidget* dialog, QVBoxLayout* lay)
{
    auto* buttons = new QHBoxLayout;
    QPushButton* save = pagekit::button(dialog, QStringLiteral("btnSave"), QStringLiteral("Exit, Save"));
    QPushButton* cancel = pagekit::button(dialog, QStringLiteral("btnCancel"), QStringLiteral("Exit, Don't Save"));
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    return {save, cancel};
}

void changeLedger(const std::function<void()>& change)
{
    try {
        change();
    } catch (const DbError& e) {
        // The server's text is matched on the marker names; any other database error is rethrown
        // unchanged by the bare throw below.
        if (e.serverText().contains(QLatin1String("LEDGER_AMOUNT_TOO_LARGE")))
            throw AppError(QStringLiteral("This change was not saved: it would take the member's balance past "
                                          "9,999,999,999,999.99, the largest amount the program keeps."));
        if (e.serverText().contains(QLatin1String("LEDGER_MEMBER_BUSY")))
            throw AppError(Dataset::conflictText());
        throw;
    }
}

} // namespace memberkit
