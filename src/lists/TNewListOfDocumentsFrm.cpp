/*
 * Builds the documents list. makeConfig describes the grid, the four property filters, the title
 * and path searches and the single count. Between build() and start(), the constructor adds three
 * ticked kind boxes and a display button. Rows come from the single kDocuments statement, and
 * extraFilterTerms adds a term on DOCUMENT_SOURCE_TABLE from the ticked kinds. The display button
 * and a double-click both pass the current row's path to OpenStoredDocument. NewListOfDocumentsFrm
 * tracks the live window for ShowList, which rereads an open window before showing it.
 */
#include "TNewListOfDocumentsFrm.h"

#include "DbGrid.h"
#include "Dataset.h"
#include "DocumentOpener.h"
#include "Guard.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

// Set by the constructor. The destructor clears it only while it still points at that window.
TNewListOfDocumentsFrm* NewListOfDocumentsFrm = nullptr;

namespace {

// Every document with the property it belongs to: a property's own (source 2),
// an inspection's (1) and a violation's (6). One statement that walks the
// documents newest first through their index and looks each owner up, so that
// the first rows come at once; a document whose owner is gone drops out.
const QString kDocuments = QStringLiteral(
    "SELECT D.CPTED_DOCUMENT_PATHS_ID, D.DOCUMENT_SOURCE_TABLE,\n"
    "D.DOCUMENT_SOURCE_KEY, D.DOCUMENT_DATE, D.DOCUMENT_BY, P.PROPERTY_NAME AS PROPNAME,\n"
    "D.DOCUMENT_TITLE, D.DOCUMENT_PATH,\n"
    "CASE D.DOCUMENT_SOURCE_TABLE WHEN 1 THEN CAST('CPTED' AS VARCHAR(20))\n"
    "  WHEN 2 THEN CAST('Property' AS VARCHAR(20)) ELSE CAST('Violation' AS VARCHAR(20)) END AS DOCUMENT_TYPE,\n"
    "P.AREA_ID, P.BEAT_ID, P.TYPE_ID, P.ACTIVITY_STATUS_ID\n"
    "FROM CPTED_DOCUMENT_PATHS D\n"
    "LEFT JOIN CPTED_INSPECS I ON (D.DOCUMENT_SOURCE_TABLE = 1 AND I.CPTED_INSPECS_ID = D.DOCUMENT_SOURCE_KEY)\n"
    "LEFT JOIN VIOLATIONS V ON (D.DOCUMENT_SOURCE_TABLE = 6 AND V.VIOLATION_ID = D.DOCUMENT_SOURCE_KEY)\n"
    "LEFT JOIN PROPERTY P ON (P.PROPERTY_ID = CASE D.DOCUMENT_SOURCE_TABLE WHEN 1 THEN I.PROPERTY_ID\n"
    "  WHEN 2 THEN D.DOCUMENT_SOURCE_KEY WHEN 6 THEN V.PROPERTY_ID END)\n"
    "WHERE P.PROPERTY_ID IS NOT NULL");

// Each kind box starts ticked. A new window's first list therefore carries the term
// DOCUMENT_SOURCE_TABLE IN (2,1,6).
QCheckBox* sourceBox(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QCheckBox(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setChecked(true);
    return b;
}

} // namespace

ListScreenConfig TNewListOfDocumentsFrm::makeConfig()
{
    ListScreenConfig c;
    c.formName = QStringLiteral("NewListOfDocumentsFrm");
    c.caption = QStringLiteral("List Of All Documents");
    c.panelCaption = QStringLiteral("List of All Documents");
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of Documents");
    c.gridBoxCaption = QStringLiteral("List Of Selected Documents");
    c.clientSize = QSize(1000, 660);
    c.closeRightInset = 50;
    c.datasetName = QStringLiteral("qDocuments");
    c.dataSourceName = QStringLiteral("dsDocuments");
    c.gridName = QStringLiteral("IB_Grid1");
    c.keyColumn = QStringLiteral("CPTED_DOCUMENT_PATHS_ID");
    // The key breaks ties among documents of the same date, so rows keep a fixed order from one
    // read to the next.
    c.defaultOrder = QStringLiteral("DOCUMENT_DATE DESC, CPTED_DOCUMENT_PATHS_ID DESC");
    c.selectColumns = {"CPTED_DOCUMENT_PATHS_ID", "DOCUMENT_SOURCE_TABLE", "DOCUMENT_SOURCE_KEY", "DOCUMENT_DATE",
                       "DOCUMENT_BY", "PROPNAME", "DOCUMENT_TITLE", "DOCUMENT_PATH", "DOCUMENT_TYPE"};
    c.columns = {
        {"DOCUMENT_TYPE", "Document Type", 97}, {"DOCUMENT_DATE", "Document Date", 97},
        {"DOCUMENT_BY", "Document By", 92},     {"PROPNAME", "Property Name", 157},
        {"DOCUMENT_TITLE", "Document Title", 150}, {"DOCUMENT_PATH", "Document Path", 379},
    };
    // Every area for every user, and every beat.
    ListFilterDef beat = beatFilter(QStringLiteral("BEAT_ID"));
    beat.role = ListFilterDef::Beats;
    // The statement carries the owning property's area, beat, type and status columns. These four
    // filters work on those columns, so each document is filtered by its property.
    c.filters = {areaFilter(QStringLiteral("AREA_ID")), beat, typeFilter(QStringLiteral("TYPE_ID")),
                 statusFilter(QStringLiteral("ACTIVITY_STATUS_ID"))};
    ListSearchDef title{"edSearchDocTitle", "Search Document Title for a specific word (within the Title....)",
                        "All Document Titles", "DOCUMENT_TITLE", true, "BitBtn4", "BitBtn6", "BitBtn3", {}};
    ListSearchDef path{"edSearchDocPath", "Search Document Path for a specific word (within the Path....)",
                       "All Document Paths", "DOCUMENT_PATH", true, "BitBtn5", "BitBtn7", "BitBtn2", {}};
    path.showAllCaption = QStringLiteral("&Copy");
    c.searches = {title, path};
    // There is one count, the rows now listed; it reuses the edit box name of the property list.
    c.counts = {{"edNumPropsListed", "Total Documents Selected", "COUNT(*)"}};
    c.printButton = QStringLiteral("BitBtn11");
    c.printCaption = QStringLiteral("Print This Report");
    c.exportButton = QStringLiteral("BitBtn1");
    c.exportCaption = QStringLiteral("Send to Excel");
    c.showAllButton = QStringLiteral("btnShowAll");
    c.showAllCaption = QStringLiteral("Show ALL Documents");
    c.showAllRereads = true;
    c.doubleClickLabel = QStringLiteral("Label3");
    c.doubleClickText = QStringLiteral("     Double-Click on a Document below to Display that Document   ");
    c.scopeLabel = QStringLiteral("lblAllOrPartialListMessage");
    c.scopePartial = QStringLiteral("  Only the Selected Documents are Displayed Below ");
    c.scopeAll = QStringLiteral("  ALL Documents are Displayed Below  ");
    return c;
}

TNewListOfDocumentsFrm::TNewListOfDocumentsFrm() : TListScreen(makeConfig())
{
    NewListOfDocumentsFrm = this;
    build();
    // The kind boxes sit in their own group box. Its layout lines them up in a row, with small
    // margins so the group stays low.
    auto* kinds = new QGroupBox(QStringLiteral("Document Type"), this);
    kinds->setObjectName(QStringLiteral("Document Type"));
    auto* kl = new QHBoxLayout(kinds);
    kl->setContentsMargins(4, 0, 4, 2);
    ckProperty = sourceBox(kinds, "ckProperty", "Property");
    ckCpted = sourceBox(kinds, "ckCpted", "CPTED");
    ckViolations = sourceBox(kinds, "ckViolations", "Violation");
    for (QCheckBox* b : {ckProperty, ckCpted, ckViolations}) {
        kl->addWidget(b);
        // A kind ticked or not: the list again, nothing else.
        connect(b, &QCheckBox::clicked, this, guard([this, b] { refreshList(b); }));
    }
    // count() - 1 inserts the group just before the row's last item. For example, with three items
    // it goes in at index 2.
    buttonRow()->insertWidget(buttonRow()->count() - 1, kinds);
    BitBtn8 = new QPushButton(QStringLiteral("Display Highlighted Document"), this);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    BitBtn8->setAutoDefault(false);
    // Inserted at count() - 1 after the group, so the button lands between the group and the row's
    // last item.
    buttonRow()->insertWidget(buttonRow()->count() - 1, BitBtn8);
    connect(BitBtn8, &QPushButton::clicked, this, guard([this] { BitBtn8Click(); }));
    // The current row in light cyan.
    QPalette p = grid()->palette();
    p.setColor(QPalette::Highlight, QColor(224, 255, 255));
    p.setColor(QPalette::HighlightedText, Qt::black);
    grid()->setPalette(p);
    // start() comes after the kind boxes exist, so the first read already applies their term.
    // extraFilterTerms still checks for null boxes.
    start();
}

TNewListOfDocumentsFrm::~TNewListOfDocumentsFrm()
{
    if (NewListOfDocumentsFrm == this)
        NewListOfDocumentsFrm = nullptr;
}

TNewListOfDocumentsFrm* TNewListOfDocumentsFrm::ShowList()
{
    if (NewListOfDocumentsFrm)
        NewListOfDocumentsFrm->rereadList();
    return showListWindow(NewListOfDocumentsFrm);
}

QString TNewListOfDocumentsFrm::listStatement() const { return kDocuments; }

void TNewListOfDocumentsFrm::extraFilterTerms(QStringList& terms, QVariantMap* params) const
{
    // The term is built only from fixed digits, never from user text, so it needs no parameters.
    Q_UNUSED(params);
    // The ticked kinds (property 2, inspection 1, violation 6); none ticked lists every kind.
    QStringList codes;
    if (ckProperty && ckProperty->isChecked())
        codes << QStringLiteral("2");
    if (ckCpted && ckCpted->isChecked())
        codes << QStringLiteral("1");
    if (ckViolations && ckViolations->isChecked())
        codes << QStringLiteral("6");
    // For example, with Property and Violation ticked and CPTED not, the term becomes
    // DOCUMENT_SOURCE_TABLE IN (2,6).
    if (!codes.isEmpty())
        terms << QStringLiteral("DOCUMENT_SOURCE_TABLE IN (%1)").arg(codes.join(QLatin1Char(',')));
}

void TNewListOfDocumentsFrm::BitBtn8Click()
{
    Dataset* rows = listDataset();
    // A closed or empty list has no current row and therefore no path to open.
    if (!rows->isOpen() || rows->isEmpty())
        return;
    OpenStoredDocument(rows->asString(QStringLiteral("DOCUMENT_PATH")));
}

// A double-click does exactly what the display button does.
void TNewListOfDocumentsFrm::gridDoubleClick() { BitBtn8Click(); }
