/*
 * Builds the inspection-dates dialog: a captioned panel, a group box whose fields
 * TAllCptedsPage::addInspectionFields lays out from grid row 1 over DM1->qCptedInspecs and
 * DM1->qDBUsers, and Save and Cancel buttons registered as the dialog's save and discard buttons.
 */
#include "TEditCPTED_DatesDlg.h"

#include "Dataset.h"
#include "DM1.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "TAllCptedsPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TEditCPTED_DatesDlg::TEditCPTED_DatesDlg(QWidget* parent)
    : EditingDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    const QString caption = QStringLiteral("Edit CPTED Dates for This Inspection");
    setObjectName(QStringLiteral("EditCPTED_DatesDlg"));
    setWindowTitle(caption);
    auto* lay = new QVBoxLayout(this);
    QLabel* panel = pagekit::boldLabel(this, caption, QStringLiteral("Panel1"));
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    lay->addWidget(panel);

    auto* box = new QGroupBox(QStringLiteral("CPTED Inspection Information"), this);
    box->setObjectName(QStringLiteral("gbCptedInspection"));
    auto* g = new QGridLayout(box);
    g->addWidget(pagekit::boldLabel(box, QStringLiteral("  This is where you can Edit / Update your CPTED Inspection Dates  ")),
                 0, 0, 1, 4);
    TAllCptedsPage::addInspectionFields(box, g, 1, DM1->qCptedInspecs, DM1->qDBUsers);
    lay->addWidget(box);

    auto* buttons = new QHBoxLayout;
    btnOK = pagekit::button(this, QStringLiteral("btnOK"), QStringLiteral("Save Changes"));
    btnCancel = pagekit::button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"));
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    lay->addLayout(buttons);
    setSaveButton(btnOK);
    setDiscardButton(btnCancel);
}

void TEditCPTED_DatesDlg::EditDates(QWidget* parent)
{
    // The dialog lives on the stack for the whole execModal call.
    TEditCPTED_DatesDlg dlg(parent);
    execModal(dlg);
}

void TEditCPTED_DatesDlg::saveStep()
{
    Dataset* q = DM1->qCptedInspecs;
    q->flushEditors();
    // A post happens only in the Edit state; an inserted or browsed row is left untouched here.
    if (q->state() == Dataset::Edit)
        q->post();
}
