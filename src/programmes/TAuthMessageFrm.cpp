/*
 * Edits the custom message lines of the authorization letters in a modal dialog whose line edits
 * are bound to the message table's query. The query opens in the constructor and closes in
 * leaveScreen when the screen is left. Only the first two lines are shown; the third is bound but
 * hidden.
 */
#include "TAuthMessageFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "EditorFrame.h"
#include "ModalRunner.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The column names of the three lines, used both for the edit bindings and as the row's key.
const QString kLines[] = {QStringLiteral("MESSAGE_LINE1"), QStringLiteral("MESSAGE_LINE2"),
                          QStringLiteral("MESSAGE_LINE3")};

DatasetDef messagesDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qAuthMessages");
    def.select = QStringLiteral("SELECT * FROM AUTH_MESSAGES");
    def.updateTable = QStringLiteral("AUTH_MESSAGES");
    def.recordName = QStringLiteral("authorization message");
    // The table has no key: a row is found again by what it holds.
    def.keyColumns = {kLines[0], kLines[1], kLines[2]};
    def.live = true;
    def.fetchAll = true;
    return def;
}

} // namespace

TAuthMessageFrm::TAuthMessageFrm(QWidget* owner)
    : EditingDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AuthMessageFrm"));
    const QString title = QStringLiteral("Authorization Letter Custom Message");
    setWindowTitle(title);
    qAuthMessages = new Dataset(messagesDef(), DM1->dbMain, this);

    auto* lay = new QVBoxLayout(this);
    Panel1 = addEditorPanel(*this, *lay, title, btnClose);

    auto* form = new QFormLayout;
    const char* names[] = {"edLine1", "edLine2", "edLine3"};
    DbLineEdit** edits[] = {&edLine1, &edLine2, &edLine3};
    for (int i = 0; i < 3; ++i) {
        auto* e = new DbLineEdit(this);
        e->setObjectName(QString::fromLatin1(names[i]));
        e->setMaxLength(80);
        e->setMinimumWidth(560);
        e->bind(qAuthMessages, kLines[i]);
        *edits[i] = e;
        if (i < 2)
            form->addRow(QStringLiteral("Custom Message Line %1").arg(i + 1), e);
        else
            e->hide();
    }
    lay->addLayout(form);
    btnSaveChanges = addSaveButton(*this, *lay);
    qAuthMessages->open();
    edLine1->setFocus(); // what is typed first goes into the first line
}

TAuthMessageFrm::~TAuthMessageFrm() = default;

// The counterpart of the open in the constructor, run when the screen is left.
void TAuthMessageFrm::leaveScreen() { qAuthMessages->close(); }

void TAuthMessageFrm::ShowModal(QWidget* owner)
{
    // The dialog is on the stack, so it and its query are gone when ShowModal returns.
    TAuthMessageFrm f(owner);
    execModal(f);
}
