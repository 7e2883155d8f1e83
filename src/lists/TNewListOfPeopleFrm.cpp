/*
 * Sets up the people and companies list by filling a ListScreenConfig that the TListScreen base
 * builds into filters, grid, buttons, export and labels, and then adds three buttons of its own.
 * Printing bypasses the base's row-by-row handling: wireRowEvents installs one onRowPrint handler
 * that walks the rows through forEachPrintRow. That handler calls setRowTabs at the start and
 * after every page break, and printRow for each row. printPageHeader draws the title, the filter
 * line and two lines of headings. The e-mail command reads the same rows, then puts the grid back
 * on the row it started from. NewListOfPeopleFrm points at the live window so that ShowList can
 * reuse it.
 */
#include "TNewListOfPeopleFrm.h"

#include "Dataset.h"
#include "Guard.h"
#include "ListFilters.h"
#include "ListStatements.h"
#include "ReportShell.h"
#include "TEmailListDlg.h"
#include "TLcComboBox.h"
#include "rptTools.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>

// Set in the constructor and cleared in the destructor only while it still names that window, so
// ShowList reopens the existing list instead of making a second one.
TNewListOfPeopleFrm* NewListOfPeopleFrm = nullptr;

namespace {

const QString kArial = QStringLiteral("Arial");
// Twelve widths, one for each printed column, in the order printRow fills them. They sum to 9.98,
// the width of the title box in printPageHeader, so the columns run from 0.5 to 10.48 under the
// title. A column added here needs a heading in both heading lines and a printTab in printRow.
const double kColumnWidths[] = {0.5, 1.0, 0.75, 0.4, 0.85, 0.75, 1.25, 1.0, 0.5, 0.5, 1.5, 0.98};

// Replaces every tab with one boxed tab per width, placed side by side from 0.5. For example, the
// third column starts at 0.5 + 0.5 + 1.0 = 2.0. Headings use it centred and rows use it
// left-justified.
void setColumnTabs(ReportPage& page, Justify justify)
{
    page.clearTabs();
    double x = 0.5;
    for (double w : kColumnWidths) {
        page.addTab(x, justify, w, 1, Border::All, 5);
        x += w;
    }
}

// Prints one bold heading per tab in the given order, then drops back to normal weight and moves
// to a new line, so the next heading line starts on its own line.
void printHeadings(ReportPage& page, const QStringList& heads)
{
    page.setBold(true);
    for (const QString& h : heads)
        page.printTab(h);
    page.setBold(false);
    page.newLine();
}

} // namespace

ListScreenConfig TNewListOfPeopleFrm::makeConfig()
{
    ListScreenConfig c;
    c.formName = QStringLiteral("NewListOfPeopleFrm");
    c.caption = QStringLiteral("List of People / Companies");
    c.panelCaption = QStringLiteral("List of All People / Companies");
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of People/Companies");
    c.gridBoxCaption = QStringLiteral("List Of Selected People / Companies");
    c.clientSize = QSize(867, 646);
    c.closeRightInset = 50;
    c.datasetName = QStringLiteral("qProperty");
    c.dataSourceName = QStringLiteral("dsProperty");
    c.gridName = QStringLiteral("IB_Grid1");
    c.keyColumn = QStringLiteral("PROPERTY_ID");
    c.defaultOrder = QStringLiteral("LAST_OR_COMPANY_NAME, FIRST_NAME");
    c.selectColumns = {"PROPERTY_ID", "AREA_ID", "BEAT_ID", "TYPE_ID", "E_TYPE_ID", "ACTIVITY_STATUS_ID",
                       "ENTITY_ID", "PRIMARY_PHONE_ID", "PROPERTY_NAME", "FIRST_NAME", "LAST_OR_COMPANY_NAME",
                       "DESCRIPTION", "ENTITY_PHONE_TYPE", "ENTITY_PHONE_NUMBER", "P1_DATE", "ENTITY_ADDR1",
                       "ENTITY_ADDR2", "ENTITY_CITY", "ENTITY_STATE", "ENTITY_ZIPCODE", "FROM_PROPERTY_NAME",
                       "ENTITY_EMAIL1", "ENTITY_EMAIL2"};
    c.columns = {
        {"FIRST_NAME", "First Name", 75},
        {"LAST_OR_COMPANY_NAME", "Last or Company Name", 125},
        {"DESCRIPTION", "Title", 100},
        {"PROPERTY_NAME", "Property Name", 125},
        {"ENTITY_PHONE_TYPE", "Phone Type", 68},
        {"ENTITY_PHONE_NUMBER", "Phone Number", 100},
        {"P1_DATE", "Training Date", 75},
        {"ENTITY_ADDR1", "Street Address", 125},
        {"ENTITY_CITY", "City", 71},
        {"ENTITY_STATE", "State/Prov", 61},
        {"ENTITY_ZIPCODE", "Zip/PC", 50},
        {"ENTITY_EMAIL1", "E-Mail Address #1", 125},
        {"ENTITY_EMAIL2", "E-Mail Address #2", 125, true},
        {"ENTITY_ADDR2", "Street Address (part 2)", 125},
    };
    c.filters = propertyReportFilters(QString());
    // Key 0 is a stored title ("new other name"): "All Titles" is -1.
    c.filters << listFilter(QStringLiteral("cxTitle"), QStringLiteral("Title of Person / Company"),
                            QStringLiteral("All Titles"),
                            QStringLiteral("SELECT E_TYPE_ID, DESCRIPTION FROM E_TYPE\n   ORDER BY DESCRIPTION"),
                            QStringLiteral("LINK_E_TYPE_ID"), QStringLiteral("Title  : "));
    // Index 1 gets a beat query bound to :AREA, so its choices follow the chosen area.
    c.filters[1].beatsOfAreaSql = QStringLiteral("SELECT BEAT_ID, BEAT_NAME FROM BEAT WHERE AREA_ID = :AREA");
    // Index 4 must be the title filter appended just above, which holds only while
    // propertyReportFilters yields four filters.
    c.filters[4].allKey = -1;
    ListSearchDef name{"edSearchPeopleByStartingWith",
                       "Last Name of Person / Company Name (Contained in Last Name field... )",
                       "All Names",
                       "LAST_OR_COMPANY_NAME",
                       true,
                       "BitBtn5",
                       "BitBtn7",
                       "BitBtn2",
                       "Name   : "};
    c.searches = {name};
    c.searchesInScope = true;
    c.showAllRereads = true;
    c.counts = {{"edNumPropsListed", "Total People / Companies ", "COUNT(*)"}};
    c.printButton = QStringLiteral("BitBtn11");
    c.printCaption = QStringLiteral("Print This Report");
    c.exportButton = QStringLiteral("BitBtn1");
    c.exportCaption = QStringLiteral("Send to Excel");
    c.showAllButton = QStringLiteral("btnShowAll");
    c.showAllCaption = QStringLiteral("Show ALL People");
    c.labelsButton = QStringLiteral("BitBtn3");
    c.labelsCaption = QStringLiteral("Print Labels");
    c.doubleClickLabel = QStringLiteral("Label3");
    c.doubleClickText = QStringLiteral("     Double-Click on a Person/Company below to go to that Property   ");
    c.scopeLabel = QStringLiteral("lblAllOrPartialPeopleListMessage");
    c.scopePartial = QStringLiteral("  Only the Selected People are Displayed Below ");
    c.scopeAll = QStringLiteral("  ALL People are Displayed Below  ");
    c.propertyPage = QStringLiteral("NamesTab");
    c.landscape = true;
    c.printTitle = QStringLiteral("List of All People / Companies");
    c.printTotalLabels = {QStringLiteral(" Total # of People / Companies: ")};
    c.exportTitle = QStringLiteral("List of All People / Companies");
    // The fourteen export headings line up one for one with selectColumns from index 9
    // (FIRST_NAME, counting from zero) through ENTITY_EMAIL2. Inserting or reordering a column in
    // selectColumns shifts every exported heading.
    c.exportFirstField = 9;
    c.exportHeadings = {"First Name",          "Last Name",           "Person Title",          "Person Phone Type",
                        "Person Phone Number", "Personal Phase 1 Date", "Person Address Line 1", "Person Address Line 2",
                        "Person City",         "Person State",        "Person Zip/PC",         "From the Property Name",
                        "Person Email #1",     "Person Email #2"};
    c.exportTotalLabels = {QStringLiteral("Total # People : ")};
    c.labelsTitle = QStringLiteral("List of People / Companies Labels");
    c.peopleLabels = true;
    return c;
}

TNewListOfPeopleFrm::TNewListOfPeopleFrm() : TListScreen(makeConfig())
{
    // Set before build() and start() so the global already names this window while they run.
    NewListOfPeopleFrm = this;
    build();
    BitBtn4 = new QPushButton(QStringLiteral("Create E-mail List"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn6 = new QPushButton(QStringLiteral("Create Fax List"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn8 = new QPushButton(QStringLiteral("Mail Merge Letter"), this);
    BitBtn8->setObjectName(QStringLiteral("BitBtn8"));
    // The stretch closes the row: the new buttons go before it.
    const int at = buttonRow()->count() - 1;
    for (QPushButton* b : {BitBtn8, BitBtn6, BitBtn4}) {
        b->setAutoDefault(false);
        buttonRow()->insertWidget(at, b);
    }
    connect(BitBtn4, &QPushButton::clicked, this, guard([this] { BitBtn4Click(); }));
    // Runs last, after the extra buttons are placed and the e-mail button is connected.
    start();
}

TNewListOfPeopleFrm::~TNewListOfPeopleFrm()
{
    if (NewListOfPeopleFrm == this)
        NewListOfPeopleFrm = nullptr;
}

TNewListOfPeopleFrm* TNewListOfPeopleFrm::ShowList()
{
    // An open window reads its list again first. With no window open, showListWindow receives a
    // null pointer.
    if (NewListOfPeopleFrm)
        NewListOfPeopleFrm->rereadList();
    return showListWindow(NewListOfPeopleFrm);
}

QString TNewListOfPeopleFrm::listStatement() const { return schema::peopleLinkRows(); }

// ============================ e-mail list ============================

void TNewListOfPeopleFrm::BitBtn4Click()
{
    Dataset* rows = listDataset();
    // An empty list gives an invalid key, which later skips the relocation, so nothing is looked
    // up.
    const QVariant key = rows->isEmpty() ? QVariant() : rows->value(config().keyColumn);
    QStringList addresses;
    // Holding the exception instead of letting it escape lets the grid be relocated and the dialog
    // shown before the error is raised again.
    std::exception_ptr failure;
    try {
        // Read past the rows held, without keeping them or moving the grid.
        forEachPrintRow([&] {
            // Each row adds at most two addresses, first before second. For example, rows (a,
            // blank) and (b, c) give a, b, c.
            for (const char* column : {"ENTITY_EMAIL1", "ENTITY_EMAIL2"}) {
                // An address of blanks alone is no address.
                const QString address = printText(QString::fromLatin1(column)).trimmed();
                if (!address.isEmpty())
                    addresses << address;
            }
        });
    } catch (...) {
        failure = std::current_exception();
    }
    // The list ends on the first row of the property it started on.
    if (key.isValid() && rows->isOpen())
        rows->locate(config().keyColumn, key);
    // What was gathered before a failure is still shown; the error follows.
    TEmailListDlg::Show(TEmailListDlg::joinAddresses(addresses));
    if (failure)
        std::rethrow_exception(failure);
}

// ============================ print ============================

void TNewListOfPeopleFrm::printPageHeader(ReportPage& page)
{
    // The same ten-line reserve that the row handler uses. With fewer lines left, the header moves
    // to a fresh page so that it is not stranded at a page's foot.
    if (page.linesLeft() < 10)
        page.newPage();
    // Everything on page 1 moves down by firstPageOffset: the title sits at 0.6 + offset there and
    // at 0.6 on later pages. setRowTabs applies the same shift to the rows.
    const double offset = page.pageNumber() == 1 ? firstPageOffset : 0.0;
    page.clearTabs();
    page.setFont(kArial, 12);
    // One centred, boxed tab as wide as all twelve columns together (9.98 from 0.5), for the
    // title.
    page.addTab(0.5, Justify::Center, 9.98, 5, Border::All, 10);
    page.moveTo(0.5, 0.6 + offset);
    page.setBold(true);
    page.printTab(QStringLiteral("%1  (Page #%2)").arg(config().printTitle).arg(page.pageNumber()));
    page.setBold(false);
    page.newLine();

    printLandscapeFilterLine(page);

    page.setFont(kArial, 6);
    setColumnTabs(page, Justify::Center);
    page.moveTo(0.5, 1.0 + offset);
    printHeadings(page, {"First", "Last Name or", "Person's", "Person's", "Person's", "Personal", "Person's",
                         "Person's", "Person's", "Person's", "From the", "Person's"});
    setColumnTabs(page, Justify::Center);
    page.moveTo(0.5, 1.1 + offset);
    printHeadings(page, {"Name", "Company Name", "Title", "Ph Type", "Phone Number", "Phase 1 Date",
                         "Address Line #1", "City", "State", "Zip/PC", "Property Name", "Email #1"});
    page.setFont(kArial, 6);
}

// Puts the rows at 1.3, below the headings, with the same page-1 shift. Called before the first
// row and again after each new page, because the page header replaces the tabs and font.
void TNewListOfPeopleFrm::setRowTabs(ReportPage& page) const
{
    page.setFont(kArial, 8); // the page header leaves the headings' size behind
    setColumnTabs(page, Justify::Left);
    page.moveTo(0.5, 1.3 + (page.pageNumber() == 1 ? firstPageOffset : 0.0));
}

void TNewListOfPeopleFrm::printRow(ReportPage& page)
{
    // Every column after the first two gets a leading space, so its text clears the box border.
    const auto blankThen = [this](const char* column) {
        return QLatin1Char(' ') + printText(QString::fromLatin1(column));
    };
    page.printTab(printText(QStringLiteral("FIRST_NAME")));
    page.printTab(printText(QStringLiteral("LAST_OR_COMPANY_NAME")));
    for (const char* c : {"DESCRIPTION", "ENTITY_PHONE_TYPE", "ENTITY_PHONE_NUMBER"})
        page.printTab(blankThen(c));
    const QDate p1 = printValue(QStringLiteral("P1_DATE")).toDate();
    // A missing or unreadable training date prints as dashes instead of an empty box.
    page.printTab(p1.isValid() ? QLatin1Char(' ') + reportDateText(QDateTime(p1, QTime()))
                               : QStringLiteral("   ------ "));
    for (const char* c : {"ENTITY_ADDR1", "ENTITY_CITY", "ENTITY_STATE", "ENTITY_ZIPCODE", "PROPERTY_NAME",
                          "ENTITY_EMAIL1"})
        page.printTab(blankThen(c));
}

void TNewListOfPeopleFrm::wireRowEvents(ReportShell& shell)
{
    // Every row in one call, then the totals; an empty list prints no row.
    shell.onRowPrint = [this](ReportPage& page, bool& valid) {
        setRowTabs(page);
        forEachPrintRow([&] {
            // The break is checked before each row, so a row is never begun in the last ten lines.
            // The new page's header resets the tabs, so they are set again here.
            if (page.linesLeft() < 10) {
                page.newPage();
                setRowTabs(page);
            }
            printRow(page);
            page.newLine();
        });
        printTotals(page);
        valid = false;
    };
    // No after-row step is needed, since forEachPrintRow already moves through the rows inside
    // onRowPrint.
    shell.onRowAfter = nullptr;
}
