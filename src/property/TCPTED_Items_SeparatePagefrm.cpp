/*
 * Builds the dialog for one inspection of the current property: a read-only strip of the
 * inspection's title, inspector and five dates, then three tabs for its items, its written note
 * and its documents. Every control, grid and bar is bound to one of three datasets reached through
 * DM1, so all of them show and edit the same current rows. Moving the strip's navigation bar
 * changes the current inspection that the report page and the handlers use. Most handlers open
 * another modal dialog or call a cpted action. The handlers that act on an inspection first return
 * when the inspections dataset has no current row.
 */
#include "TCPTED_Items_SeparatePagefrm.h"

#include "CptedActions.h"
#include "DM1.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "PageKit.h"
#include "PropertyBars.h"
#include "TEditCPTED_DatesDlg.h"
#include "TCPTED_ListsFrm.h"
#include "TMarkAllDoneDateDlg.h"
#include "TSelectPreDefinedCptedListfrm.h"
#include "TToDoIndividualItemDlg.h"
#include "UiService.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The form never holds its own dataset pointers, so each page and handler works on the same DM1
// dataset objects that other screens use.
Dataset* inspections() { return DM1->qCptedInspecs; }
Dataset* items() { return DM1->qCptedItems; }
Dataset* docs() { return DM1->qCptedDoc; }

// This is the documents column that holds a file path. The grid column, the path editor and the
// find and open handlers all take it from here, so they stay on one column.
const QString kPath = QStringLiteral("DOCUMENT_PATH");

// This replaces the label's whole style sheet, so each call fully overrides the previous colour.
// The colour is a CSS colour string such as "#FFFF00".
void setLabelLook(QLabel* l, const QString& text, const char* colour)
{
    l->setText(text);
    l->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: black; font-weight: bold; }")
                         .arg(QLatin1String(colour)));
}

} // namespace

// When no parent is given, the main window becomes the parent. The window hints keep a title bar
// but no frame buttons, so the dialog is left through Close or Escape.
TCPTED_Items_SeparatePagefrm::TCPTED_Items_SeparatePagefrm(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CPTED_Items_SeparatePagefrm"));
    setWindowTitle(QStringLiteral("Individual CPTED Inspection Items"));
    resize(972, 670);
    auto* lay = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    QLabel* panel = pagekit::boldLabel(this, QStringLiteral("CPTED Inspection Checklist"), QStringLiteral("Panel1"));
    panel->setAlignment(Qt::AlignCenter);
    top->addWidget(panel, 1);
    btnClose = pagekit::button(this, QStringLiteral("btnClose"), QStringLiteral("Close"));
    top->addWidget(btnClose);
    lay->addLayout(top);
    // The strip sits above the tabs, so the current inspection stays in sight whichever page is
    // shown.
    lay->addWidget(buildStrip());

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildItemsPage(), QStringLiteral("CPTED Inspection Individual Items"));
    PageControl1->addTab(buildReportPage(), QStringLiteral("CPTED Inspection Written Report"));
    PageControl1->addTab(buildDocumentsPage(), QStringLiteral("CPTED Inspection Documents"));
    lay->addWidget(PageControl1, 1);

    setCloseButton(btnClose);
    // Centring comes after the resize, so it places the dialog using the 972 by 670 size.
    centreOnMainWindow(*this);
}

// Each entry in the field table becomes a caption in grid row 0 and a line edit in row 1 of the
// same column. The navigation bar and the Edit Dates button take the two columns after the last
// field, which with seven fields are columns 7 and 8.
QWidget* TCPTED_Items_SeparatePagefrm::buildStrip()
{
    Dataset* q = inspections();
    auto* strip = new QGroupBox(this);
    strip->setObjectName(QStringLiteral("gbCurrentInspection"));
    auto* g = new QGridLayout(strip);
    struct Field {
        const char* name;
        const char* column;
        const char* caption;
    };
    // The order of this table is the left-to-right order of the strip. The column names must match
    // the inspections dataset's columns.
    static const Field fields[] = {
        {"edStripTitle", "TITLE", "Inspection Title"},       {"edStripBy", "INSPECTION_BY_NAME", "Inspected By"},
        {"edStripStart", "START_DATE", "Start"},             {"edStripCheck", "CK_BACK_DATE", "Check"},
        {"edStripFinish", "FINISH_DATE", "Finish"},          {"edStripMeeting", "MEETING_DATE", "Meeting"},
        {"edStripRenewal", "RENEWAL_DATE", "Renewal"},
    };
    int c = 0;
    for (const Field& f : fields) {
        auto* e = new DbLineEdit(strip);
        e->setObjectName(QLatin1String(f.name));
        e->bind(q, QLatin1String(f.column));
        // Both the editor and its data link are made read-only, so the strip only shows values.
        // Dates change through the Edit Dates dialog instead.
        e->setReadOnly(true);
        e->link()->setReadOnly(true);
        // NoFocus keeps the strip out of the tab order, so keyboard focus moves straight into the
        // page below.
        e->setFocusPolicy(Qt::NoFocus);
        g->addWidget(pagekit::label(strip, QLatin1String(f.caption)), 0, c);
        g->addWidget(e, 1, c);
        // The title column gets stretch 3 and each date column stretch 1. With six date columns,
        // the title takes 3/9 of the spare width and each date takes 1/9.
        g->setColumnStretch(c, c == 0 ? 3 : 1);
        ++c;
    }
    // This bar is bound to the inspections dataset, so stepping it changes the inspection that
    // every page and handler works on.
    g->addWidget(propbars::navigationBar(strip, QStringLiteral("nbStripInspecs"), q), 1, c);
    BitBtn4 = pagekit::button(strip, QStringLiteral("BitBtn4"), QStringLiteral("Edit Dates"));
    g->addWidget(BitBtn4, 1, c + 1);
    connect(BitBtn4, &QPushButton::clicked, this, guard([this] { BitBtn4Click(); }));
    return strip;
}

QWidget* TCPTED_Items_SeparatePagefrm::buildItemsPage()
{
    Dataset* q = items();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCptedItems"));
    auto* lay = new QVBoxLayout(page);

    auto* row1 = new QHBoxLayout;
    BitBtn1 = pagekit::button(page, QStringLiteral("BitBtn1"), QStringLiteral("Insert a CPTED List"));
    BitBtn55 = pagekit::button(page, QStringLiteral("BitBtn55"), QStringLiteral("Clear ALL CPTED Items Below"));
    BitBtn13 = pagekit::button(page, QStringLiteral("BitBtn13"), QStringLiteral("CPTED List Setup"));
    BitBtn69 = pagekit::button(page, QStringLiteral("BitBtn69"), QStringLiteral("Print CPTED Items Report"));
    // The buttons are added in this list's order, which is their order on screen.
    for (QPushButton* b : {BitBtn1, BitBtn55, BitBtn13, BitBtn69})
        row1->addWidget(b);
    row1->addStretch(1);
    lay->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    btnMailPDF = pagekit::button(page, QStringLiteral("btnMailPDF"), QStringLiteral("eMail CPTED Items Report"));
    btnPDF = pagekit::button(page, QStringLiteral("btnPDF"), QStringLiteral("Create PDF file of CPTED Items Report"));
    row2->addWidget(btnMailPDF);
    row2->addWidget(btnPDF);
    row2->addStretch(1);
    lay->addLayout(row2);

    auto* row3 = new QHBoxLayout;
    btnAddCPTEDitemsToThisInspection = pagekit::button(page, QStringLiteral("btnAddCPTEDitemsToThisInspection"),
                                                       QStringLiteral("Add CPTED Items to This Inspection"));
    btnDisplayItemsDoneOrNotDone = pagekit::button(page, QStringLiteral("btnDisplayItemsDoneOrNotDone"),
                                                   QStringLiteral("Display Not \"Done\""));
    BitBtn62 = pagekit::button(page, QStringLiteral("BitBtn62"), QStringLiteral("Mark All \"Done\""));
    lblDisplayItemsWarningMessage = new QLabel(page);
    lblDisplayItemsWarningMessage->setObjectName(QStringLiteral("lblDisplayItemsWarningMessage"));
    setLabelLook(lblDisplayItemsWarningMessage, QStringLiteral(" ALL items are listed below "), "#C0C0C0");
    row3->addWidget(btnAddCPTEDitemsToThisInspection);
    row3->addWidget(btnDisplayItemsDoneOrNotDone);
    row3->addWidget(lblDisplayItemsWarningMessage);
    row3->addWidget(BitBtn62);
    row3->addStretch(1);
    lay->addLayout(row3);

    lay->addWidget(pagekit::boldLabel(page,
                                      QStringLiteral("          Double-Click on a CPTED Inspection Item to View/Edit it     "),
                                      QStringLiteral("lblItemsDoubleClickHint")));
    // These are the items dataset's columns in display order. Each caption is taken from the
    // dataset, so the headers follow the dataset's own captions.
    IB_Grid6 = propbars::grid(page, QStringLiteral("IB_Grid6"), q,
                              {{QStringLiteral("CATG_NAME"), q->caption(QStringLiteral("CATG_NAME")), 90, {}},
                               {QStringLiteral("ITEM"), q->caption(QStringLiteral("ITEM")), 256, {}},
                               {QStringLiteral("ITEM_COMMENT"), q->caption(QStringLiteral("ITEM_COMMENT")), 264, {}},
                               {QStringLiteral("IS_MANDATORY"), q->caption(QStringLiteral("IS_MANDATORY")), 57, {}},
                               {QStringLiteral("ITEM_DONE"), q->caption(QStringLiteral("ITEM_DONE")), 47, {}},
                               {QStringLiteral("DONE_DATE"), q->caption(QStringLiteral("DONE_DATE")), 93, {}},
                               {QStringLiteral("PHOTO_COUNT"), q->caption(QStringLiteral("PHOTO_COUNT")), 50, {}}});
    // The list is read-only but for the two flags and the done date, changed in place.
    IB_Grid6->setEditableColumns({QStringLiteral("IS_MANDATORY"), QStringLiteral("ITEM_DONE"), QStringLiteral("DONE_DATE")});
    lay->addWidget(IB_Grid6, 1);

    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(page, QStringLiteral("nbCptedItems"), q));
    // This update bar offers only Post and Cancel. Edits typed into the three editable grid
    // columns are saved or dropped here.
    auto* ub = propbars::updateBar(page, QStringLiteral("ubCptedItems"), q);
    ub->setButtons(DbUpdateBar::Post | DbUpdateBar::Cancel);
    bars->addWidget(ub);
    bars->addStretch(1);
    lay->addLayout(bars);

    connect(BitBtn55, &QPushButton::clicked, this, guard([this] { BitBtn55Click(); }));
    connect(BitBtn62, &QPushButton::clicked, this, guard([this] { BitBtn62Click(); }));
    connect(BitBtn69, &QPushButton::clicked, this, guard([this] { BitBtn69Click(); }));
    // Both PDF buttons call one handler and pass their own button, which the handler tells apart
    // by object name. The names "btnMailPDF" and "btnPDF" given above must therefore stay as they
    // are.
    connect(btnMailPDF, &QPushButton::clicked, this, guard([this] { btnMailPDFClick(btnMailPDF); }));
    connect(btnPDF, &QPushButton::clicked, this, guard([this] { btnMailPDFClick(btnPDF); }));
    connect(btnAddCPTEDitemsToThisInspection, &QPushButton::clicked, this,
            guard([this] { btnAddCPTEDitemsToThisInspectionClick(); }));
    connect(btnDisplayItemsDoneOrNotDone, &QPushButton::clicked, this,
            guard([this] { btnDisplayItemsDoneOrNotDoneClick(); }));
    // Double-clicking an item row opens the individual item dialog with the add/change/delete
    // caption.
    connect(IB_Grid6, &DbGrid::rowDoubleClicked, this, guard([this] { IB_Grid6DblClick(); }));
    connect(BitBtn1, &QPushButton::clicked, this, guard([this] { BitBtn1Click(); }));
    connect(BitBtn13, &QPushButton::clicked, this, guard([this] { BitBtn13Click(); }));
    return page;
}

QWidget* TCPTED_Items_SeparatePagefrm::buildReportPage()
{
    Dataset* q = inspections();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCptedReport"));
    auto* lay = new QVBoxLayout(page);
    lay->addWidget(pagekit::boldLabel(
        page,
        QStringLiteral("To paste a document here: press the Edit button below, then CTRL + V; "
                       "then press the Post button to save it."),
        QStringLiteral("lblWrittenReportHint")));
    // The memo is bound to the NOTE column of the inspections dataset. The written report is
    // therefore part of the current inspection row, not a separate record.
    auto* memo = new DbMemo(page);
    memo->setObjectName(QStringLiteral("memCptedNote"));
    memo->bind(q, QStringLiteral("NOTE"));
    lay->addWidget(memo, 1);
    // This bar is bound to the inspections dataset as well, so Edit, Delete, Post and Cancel act
    // on the current inspection row itself.
    auto* ub = propbars::updateBar(page, QStringLiteral("ubCptedNote"), q);
    ub->setButtons(DbUpdateBar::Edit | DbUpdateBar::Delete | DbUpdateBar::Post | DbUpdateBar::Cancel);
    auto* bars = new QHBoxLayout;
    bars->addWidget(ub);
    bars->addStretch(1);
    lay->addLayout(bars);
    return page;
}

QWidget* TCPTED_Items_SeparatePagefrm::buildDocumentsPage()
{
    Dataset* d = docs();
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCptedDocuments"));
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    BitBtn2 = pagekit::button(page, QStringLiteral("BitBtn2"), QStringLiteral("Add CPTED Documents to This Inspection"));
    btnFind = pagekit::button(page, QStringLiteral("btnFind"), QStringLiteral("Find Document Path"));
    BitBtn5 = pagekit::button(page, QStringLiteral("BitBtn5"), QStringLiteral("Display Highlighted Document"));
    for (QPushButton* b : {BitBtn2, btnFind, BitBtn5})
        top->addWidget(b);
    top->addStretch(1);
    lay->addLayout(top);
    IB_Grid1 = propbars::grid(page, QStringLiteral("IB_Grid1"), d,
                              {{QStringLiteral("DOCUMENT_BY"), d->caption(QStringLiteral("DOCUMENT_BY")), 78, {}},
                               {QStringLiteral("DOCUMENT_DATE"), d->caption(QStringLiteral("DOCUMENT_DATE")), 97, {}},
                               {QStringLiteral("DOCUMENT_TITLE"), d->caption(QStringLiteral("DOCUMENT_TITLE")), 237, {}},
                               {kPath, d->caption(kPath), 420, {}}});
    // The grid is not editable, so a document's title and path change only through the two editors
    // below. Those editors are bound to the same current row.
    IB_Grid1->setEditable(false);
    // The last column, the path, takes the remaining width, so long paths show as much as the
    // window allows.
    IB_Grid1->horizontalHeader()->setStretchLastSection(true);
    lay->addWidget(IB_Grid1, 1);

    auto* g = new QGridLayout;
    auto* title = new DbLineEdit(page);
    title->setObjectName(QStringLiteral("edCptedDocTitle"));
    title->bind(d, QStringLiteral("DOCUMENT_TITLE"));
    auto* path = new DbLineEdit(page);
    path->setObjectName(QStringLiteral("edCptedDocPath"));
    path->bind(d, kPath);
    g->addWidget(pagekit::label(page, QStringLiteral("Document Title")), 0, 0);
    g->addWidget(title, 0, 1);
    g->addWidget(pagekit::label(page, QStringLiteral("Document Path")), 1, 0);
    g->addWidget(path, 1, 1);
    g->setColumnStretch(1, 1);
    lay->addLayout(g);

    auto* bars = new QHBoxLayout;
    bars->addWidget(propbars::navigationBar(page, QStringLiteral("nbCptedDoc"), d));
    bars->addWidget(propbars::updateBar(page, QStringLiteral("ubCptedDoc"), d));
    bars->addStretch(1);
    lay->addLayout(bars);

    connect(BitBtn2, &QPushButton::clicked, this, guard([this] { BitBtn2Click(); }));
    connect(btnFind, &QPushButton::clicked, this, guard([this] { btnFindClick(); }));
    connect(BitBtn5, &QPushButton::clicked, this, guard([this] { BitBtn5Click(); }));
    // A double-click on a document does the same as the Display Highlighted Document button: it
    // opens the file named in the row's path.
    connect(IB_Grid1, &DbGrid::rowDoubleClicked, this, guard([this] { BitBtn5Click(); }));
    return page;
}

// ---- handlers ----

void TCPTED_Items_SeparatePagefrm::BitBtn4Click() { TEditCPTED_DatesDlg::EditDates(this); }

QString TCPTED_Items_SeparatePagefrm::clearQuestion()
{
    // The "\r\n" breaks split the question into three lines in the message box.
    return QStringLiteral("Are you SURE you want to completely remove ALL Inspections Items \r\nbelow?  (Removing "
                          "these items also removes their Comments, Dates \r\nDone, etc.).");
}

void TCPTED_Items_SeparatePagefrm::BitBtn1Click()
{
    TSelectPreDefinedCptedListfrm dlg(this);
    execModal(dlg);
}

void TCPTED_Items_SeparatePagefrm::BitBtn13Click()
{
    TCPTED_ListsFrm frm(this);
    execModal(frm);
}

void TCPTED_Items_SeparatePagefrm::BitBtn55Click()
{
    // Without a current inspection there is no key to clear, so nothing is asked.
    if (!pagekit::hasRow(inspections()))
        return;
    // Any answer other than Yes, including Cancel or closing the box, leaves the items untouched.
    if (ui().ask(clearQuestion(), appTitle(), MsgIcon::Warning, Btn::Yes | Btn::Cancel) != Btn::Yes)
        return;
    // The items are cleared by the key in CPTED_INSPECS_ID of the inspection that is current when
    // Yes is pressed.
    cpted::ClearAllItems(*items(), inspections()->asInt(QStringLiteral("CPTED_INSPECS_ID")));
}

void TCPTED_Items_SeparatePagefrm::BitBtn62Click()
{
    if (!pagekit::hasRow(inspections()))
        return;
    const QDate chosen = TMarkAllDoneDateDlg::choose(this);
    // An invalid date from the chooser stops here, so no item is marked done without a date.
    if (!chosen.isValid())
        return;
    cpted::MarkAllItemsDone(*inspections(), *items(), chosen);
}

void TCPTED_Items_SeparatePagefrm::btnDisplayItemsDoneOrNotDoneClick()
{
    Dataset* q = items();
    // Any filter on the items dataset counts as on, even one set elsewhere. The first press then
    // clears that filter instead of adding the not-done filter.
    if (q->isFiltered()) {
        q->clearFilter();
        setLabelLook(lblDisplayItemsWarningMessage, QStringLiteral(" ALL Items are listed below "), "#C0C0C0");
        btnDisplayItemsDoneOrNotDone->setText(QStringLiteral("Display not \"Done\""));
    } else {
        q->setFilter([](const Dataset& ds, int row) {
            // The test is an exact text match. A row whose ITEM_DONE is "N" is listed, while "Y",
            // a lower-case "n" or an empty value is hidden.
            return ds.rowValue(row, QStringLiteral("ITEM_DONE")).toString() == QLatin1String("N");
        });
        // The yellow label and the button text always match the current filter state, so the next
        // press knows which way to toggle.
        setLabelLook(lblDisplayItemsWarningMessage, QStringLiteral(" Only \"Not-Done\" are listed "), "#FFFF00");
        btnDisplayItemsDoneOrNotDone->setText(QStringLiteral("Display All Items"));
    }
}

void TCPTED_Items_SeparatePagefrm::showItemDialog(const QString& caption)
{
    TToDoIndividualItemDlg dlg(this);
    // An empty caption keeps the item dialog's own title. Double-clicking a row passes its own
    // caption instead.
    if (!caption.isEmpty())
        dlg.setWindowTitle(caption);
    execModal(dlg);
}

void TCPTED_Items_SeparatePagefrm::btnAddCPTEDitemsToThisInspectionClick()
{
    // The item dialog is opened from this button only when an inspection is current, and with its
    // default title.
    if (pagekit::hasRow(inspections()))
        showItemDialog({});
}

void TCPTED_Items_SeparatePagefrm::IB_Grid6DblClick()
{
    showItemDialog(QStringLiteral("Add/Change/Delete CPTED Checklist Items"));
}

void TCPTED_Items_SeparatePagefrm::BitBtn2Click()
{
    // A new document row is started only under a current inspection. It is then filled through the
    // title and path editors and saved with the documents update bar.
    if (pagekit::hasRow(inspections()))
        docs()->insert();
}

// The search result is written to the path column of the current document row.
void TCPTED_Items_SeparatePagefrm::btnFindClick() { pagekit::findDocumentPath(docs(), kPath); }

void TCPTED_Items_SeparatePagefrm::BitBtn5Click() { pagekit::openDocumentOf(docs(), kPath); }
