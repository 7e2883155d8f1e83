/*
 * Edits one document link of a violation, a row of CPTED_DOCUMENT_PATHS, through a live query
 * keyed by :DID that two bound edit boxes read and write. NewDocument must run before the dialog
 * is shown, because only it opens the query and inserts the row the boxes edit. The find button
 * fills the path column of that row through pagekit. The save and discard buttons handed to
 * EditingDialog then decide whether the inserted row is kept.
 */
#include "TViolationDocsDlg.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbControls.h"
#include "Errors.h"
#include "Guard.h"
#include "MdiHost.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "PropertyHost.h"
#include "ViolationKit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The bound path box and the find button both use this column, so the picked path lands in the
// same field the user can type in.
const QString kPath = QStringLiteral("DOCUMENT_PATH");

// A live query on one link chosen by its key; new rows draw CPTED_DOCUMENT_PATHS_ID from
// GEN_CPTED_DOCUMENT_PATHS_ID through the generator settings.
DatasetDef documentDef()
{
    DatasetDef def;
    def.name = QStringLiteral("qDocuments");
    def.select = QStringLiteral("SELECT * FROM CPTED_DOCUMENT_PATHS");
    def.where = QStringLiteral("CPTED_DOCUMENT_PATHS_ID = :DID");
    def.keyColumns = {QStringLiteral("CPTED_DOCUMENT_PATHS_ID")};
    def.generatorColumn = QStringLiteral("CPTED_DOCUMENT_PATHS_ID");
    def.generator = QStringLiteral("GEN_CPTED_DOCUMENT_PATHS_ID");
    def.live = true;
    def.fetchAll = true;
    return def;
}

} // namespace

TViolationDocsDlg::TViolationDocsDlg(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ViolationDocsDlg"));
    setWindowTitle(QStringLiteral("Violation Document"));
    setModal(true);
    // The query below runs on DM1's main database, so the dialog refuses to be built without it.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    qDocuments = new Dataset(documentDef(), DM1->dbMain, this);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(violations::headingPanel(this, QStringLiteral("Violation Document")));

    auto* box = new QGroupBox(QStringLiteral("Document Associated with This Violation"), this);
    auto* g = new QGridLayout(box);
    g->addWidget(pagekit::label(box, QStringLiteral(
                                         "In this area you can store the path/location of your Word/Spreadsheet/etc Documents")),
                 0, 0, 1, 3);
    g->addWidget(pagekit::label(box, QStringLiteral(
                                         " (such as a Word Document of a Newletter, Letter to Managers, Criminal/Injury Reports, etc.)")),
                 1, 0, 1, 3);
    g->addWidget(pagekit::label(box, QStringLiteral("Document Title")), 2, 0);
    g->addWidget(propbars::edit(box, QStringLiteral("edDocumentTitle"), qDocuments, QStringLiteral("DOCUMENT_TITLE")), 2, 1, 1, 2);
    g->addWidget(pagekit::label(box, QStringLiteral("Document Path")), 3, 0);
    g->addWidget(propbars::edit(box, QStringLiteral("edDocumentPath"), qDocuments, kPath), 3, 1);
    btnFindPath = pagekit::button(box, QStringLiteral("btnFindPath"), QStringLiteral("Find Document Path"));
    g->addWidget(btnFindPath, 3, 2);
    g->setColumnStretch(1, 1);
    lay->addWidget(box);

    auto* buttons = new QHBoxLayout;
    btnCancel = pagekit::button(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel, Do NOT Save"));
    btnExit = pagekit::button(this, QStringLiteral("btnExit"), QStringLiteral("Exit"));
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);

    // The picker writes DOCUMENT_PATH of the current row, which is the row inserted by
    // NewDocument.
    connect(btnFindPath, &QPushButton::clicked, this, guard([this] { pagekit::findDocumentPath(qDocuments, kPath); }));
    setSaveButton(btnExit);
    setDiscardButton(btnCancel);
    resize(640, 220);
}

void TViolationDocsDlg::NewDocument(int violationId)
{
    // Closed first so the new :DID value is used when the query opens again; with -1 the select is
    // filtered to key -1, and the insert starts from that result rather than from a stored link.
    qDocuments->close();
    qDocuments->setParam(QStringLiteral("DID"), -1);
    qDocuments->open();
    qDocuments->insert();
    qDocuments->setValue(QStringLiteral("INSPECTION_ID"), 0);
    qDocuments->setValue(QStringLiteral("DOCUMENT_BY"), host::userName());
    qDocuments->setValue(QStringLiteral("DOCUMENT_DATE"), QDateTime::currentDateTime());
    // 6 is the source-table value that the violation form's Documents list filters on, so with the
    // violation key in DOCUMENT_SOURCE_KEY the saved link shows up in that list after the form
    // reopens it.
    qDocuments->setValue(QStringLiteral("DOCUMENT_SOURCE_TABLE"), 6);
    qDocuments->setValue(QStringLiteral("DOCUMENT_SOURCE_KEY"), violationId);
}

