/*
 * Edits one row of the screening contacts in its own dataset, opened either as a new row of a
 * sheet or as an existing contact by key. The dataset reuses the screening contacts' definition
 * narrowed to a single key, with no ordering or delete prompt, and new rows take their key from a
 * generator. The date, study ID and three check boxes are bound to that row. Exit and Cancel hand
 * saving and discarding to EditingDialog.
 */
#include "TAddScreeningContactForm.h"

#include "BusinessKit.h"
#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TLcComboBox.h"
#include "ViolationKit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace business;

namespace {
// The key column, used both for the single-row filter and as the column the generator fills.
const QString kKey = QStringLiteral("WMB_BUS_SCR_CONT_ID");
}

TAddScreeningContactForm::TAddScreeningContactForm(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget())
{
    setObjectName(QStringLiteral("AddScreeningContactForm"));
    setWindowTitle(QStringLiteral("Add/Edit Screening Contact"));
    setModal(true);
    // The dataset is built on the data module's main database, so without the module the form
    // cannot be built.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    DatasetDef def = screeningContactsDef(QStringLiteral("qlocalAddContact"));
    // Narrowed to the one row whose key is given as :ID.
    def.where = kKey + QStringLiteral(" = :ID");
    def.orderBy.clear();
    def.deletePrompt.clear();
    def.generatorColumn = kKey;
    def.generator = QStringLiteral("GEN_WMB_BUS_SCR_CONT_ID");
    qlocalAddContact = new Dataset(def, DM1->dbMain, this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(violations::headingPanel(this, QStringLiteral("Contact for Enrollment")));
    auto* box = new QGroupBox(QStringLiteral("Contact Information"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(box);
    g->addWidget(pagekit::label(box, QStringLiteral("Contact Date")), 0, 0);
    g->addWidget(propbars::dateEdit(box, QStringLiteral("edContactDate"), qlocalAddContact, QStringLiteral("CONTACT_DATE")),
                 0, 1);
    g->addWidget(pagekit::label(box, QStringLiteral("Study ID")), 1, 0);
    g->addWidget(propbars::edit(box, QStringLiteral("edStudyID"), qlocalAddContact, QStringLiteral("STUDY_ID")), 1, 1);
    const auto check = [&](const char* name, const char* text, const char* column, int row) {
        auto* c = new DbCheckBox(box);
        c->setObjectName(QLatin1String(name));
        c->setText(QLatin1String(text));
        c->bind(qlocalAddContact, QLatin1String(column));
        // Each check spans all four grid columns, so its long caption is not squeezed.
        g->addWidget(c, row, 0, 1, 4);
    };
    check("chkInterested",
          "Business Owner interested in program  (Assign a Study ID and Complete Page 2 of BUSINESS CONTACT SHEET)",
          "SCR_CONT1_INTRSTED_CK", 2);
    check("chkNotAvailable", "Decision-make not available", "SCR_CONT2_NOTAVAIL_CK", 3);
    check("chkNotInterested", "Business owner/manager NOT interest in program", "SCR_CONT3_NOINTRST_CK", 4);
    // Nothing fills or stores the reason: shown, not usable.
    auto* reason = new TLcComboBox(box);
    reason->setObjectName(QStringLiteral("cbReason"));
    reason->setEnabled(false);
    auto* reasonEdit = pagekit::button(box, QStringLiteral("btnReasonEditList"), QStringLiteral("Edit List"));
    reasonEdit->setEnabled(false);
    g->addWidget(pagekit::label(box, QStringLiteral("Reason for not participating")), 5, 0);
    g->addWidget(reason, 5, 1, 1, 2);
    g->addWidget(reasonEdit, 5, 3);
    // Column 2 takes the spare width, so the combo widens while the Edit List button keeps its
    // size.
    g->setColumnStretch(2, 1);
    lay->addWidget(box, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCancel = pagekit::button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel, Do NOT Save"));
    btnExit = pagekit::button(this, QStringLiteral("btnExit"), QStringLiteral("Exit"));
    btnExit->setDefault(true);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);

    setSaveButton(btnExit);
    setDiscardButton(btnCancel);
    resize(720, 300);
}

void TAddScreeningContactForm::NewContact(int sheetId)
{
    openRow(qlocalAddContact, -1);
    qlocalAddContact->insert();
    // Every field the form shows is set here: the current date and time, an empty study ID, and
    // each of the three choices with its _CK and _ID at 0.
    qlocalAddContact->setValue(QStringLiteral("SCREENING_SHEET_ID"), sheetId);
    qlocalAddContact->setValue(QStringLiteral("CONTACT_DATE"), QDateTime::currentDateTime());
    qlocalAddContact->setValue(QStringLiteral("STUDY_ID"), QString());
    for (const char* column : {"SCR_CONT1_INTRSTED", "SCR_CONT2_NOTAVAIL", "SCR_CONT3_NOINTRST"}) {
        qlocalAddContact->setValue(QLatin1String(column) + QLatin1String("_CK"), 0);
        qlocalAddContact->setValue(QLatin1String(column) + QLatin1String("_ID"), 0);
    }
}

// Opens the contact with key contactId through the same openRow a new contact uses.
void TAddScreeningContactForm::OpenContact(int contactId) { openRow(qlocalAddContact, contactId); }


