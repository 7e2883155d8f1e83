/*
 * Builds the property Documents page over the property-document dataset: a read-only grid of
 * stored documents, edit boxes for the current row's path and title, and navigation and update
 * bars. The buttons add a row for the current property, fill the path from a file chooser, and
 * open the file named by the current row's path; a grid double-click also opens it.
 */
#include "TDocumentsPage.h"

#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "DocumentOpener.h"
#include "Guard.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "UiService.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One field name shared by the grid column, the path edit box, the file chooser step and the
// opener, so all of them work on the same value.
const QString kPath = QStringLiteral("DOCUMENT_PATH");

Dataset* docs() { return DM1->qPropertyDoc; }

} // namespace

TDocumentsPage::TDocumentsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DocumentsTab"));
    Dataset* d = docs();
    auto* lay = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    btnAddPropDoc = pagekit::button(this, QStringLiteral("btnAddPropDoc"),
                                    QStringLiteral("Add a Document for This Property"));
    btnDisplayPropertyDocs = pagekit::button(this, QStringLiteral("btnDisplayPropertyDocs"),
                                             QStringLiteral("Display Highlighted Document"));
    top->addWidget(btnAddPropDoc);
    top->addWidget(btnDisplayPropertyDocs);
    btnFind = pagekit::button(this, QStringLiteral("btnFind"), QStringLiteral("Find Document Path"));
    top->addWidget(btnFind);
    top->addStretch(1);
    lay->addLayout(top);
    lay->addWidget(pagekit::boldLabel(this, QStringLiteral("          Double-Click on a Document to View it     "),
                                      QStringLiteral("lblDocDoubleClickHint")));

    IB_Grid9 = propbars::grid(this, QStringLiteral("IB_Grid9"), d,
                              {{QStringLiteral("DOCUMENT_BY"), QStringLiteral("Stored By"), 78, {}},
                               {QStringLiteral("DOCUMENT_DATE"), QStringLiteral("Date Stored"), 97, {}},
                               {QStringLiteral("DOCUMENT_TITLE"), QStringLiteral("Document Title / Description"), 237, {}},
                               {kPath, QStringLiteral("Document Path"), 420, {}}});
    // The grid is only for browsing; path and title are edited in the boxes below it.
    IB_Grid9->setEditable(false);
    lay->addWidget(IB_Grid9, 1);

    auto* g = new QGridLayout;
    auto* path = new DbLineEdit(this);
    path->setObjectName(QStringLiteral("edDocumentPath"));
    path->bind(d, kPath);
    auto* title = new DbLineEdit(this);
    title->setObjectName(QStringLiteral("edDocumentTitle"));
    title->bind(d, QStringLiteral("DOCUMENT_TITLE"));
    g->addWidget(pagekit::label(this, QStringLiteral("Document Path")), 0, 0);
    g->addWidget(path, 0, 1);
    g->addWidget(pagekit::label(this, QStringLiteral("Document Title")), 1, 0);
    g->addWidget(title, 1, 1);
    g->setColumnStretch(1, 1);
    lay->addLayout(g);

    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(this, QStringLiteral("nbPropertyDoc"), d));
    bars->addWidget(propbars::updateBar(this, QStringLiteral("ubPropertyDoc"), d));
    bars->addStretch(1);
    lay->addLayout(bars);

    connect(btnAddPropDoc, &QPushButton::clicked, this, guard([this] { btnAddPropDocClick(); }));
    connect(btnFind, &QPushButton::clicked, this, guard([this] { btnFindClick(); }));
    connect(btnDisplayPropertyDocs, &QPushButton::clicked, this, guard([this] { btnDisplayPropertyDocsClick(); }));
    connect(IB_Grid9, &DbGrid::rowDoubleClicked, this, guard([this] { IB_Grid9DblClick(); }));
}

void TDocumentsPage::btnAddPropDocClick()
{
    // A document row is added only while DM1->qProperty has a current row.
    if (!pagekit::hasRow(DM1->qProperty))
        return;
    docs()->insert();
}

void TDocumentsPage::btnFindClick()
{
    Dataset* d = docs();
    if (!d->isOpen())
        return;
    // An empty result, such as one from a cancelled chooser, changes nothing.
    const QString file = ui().chooseOpenFile(QStringLiteral("Open"), {}, {});
    if (file.isEmpty())
        return;
    // There are three cases: while editing, including a new row, the path is only set; a browsed
    // row is edited, set and posted; an empty dataset that is not being edited is left alone.
    const bool wasEditing = d->isEditing();
    if (!wasEditing && d->isEmpty())
        return; // no row to hold the path
    if (!wasEditing)
        d->edit();
    d->setValue(kPath, file);
    // A new row stays unposted until the user posts it; a browsed row is saved now.
    if (!wasEditing)
        d->post();
}

void TDocumentsPage::btnDisplayPropertyDocsClick()
{
    Dataset* d = docs();
    if (!pagekit::hasRow(d))
        return;
    // The editors are flushed before the path is read, so text still in the path box is what gets
    // opened.
    d->flushEditors();
    OpenStoredDocument(d->asString(kPath));
}
