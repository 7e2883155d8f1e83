/*
 * Authorizations list of properties. makeConfig describes the query columns, grid, filters, totals
 * and print and export layouts. The constructor builds the screen from that config and adds
 * buttons for the letter editors, the e-mail list and the form letters, plus side grids with the
 * other columns of the same rows. The report-type combo adds an expiry-date term to the list's
 * filter through extraFilterTerms, using todayProvider's date. Printing overrides TListScreen's
 * page header and rows; btnPrintFormLettersClick prints one letter per listed row by moving the
 * list's dataset, and printLabels passes each property's second address lines to the labels
 * window.
 */
#include "TNewAuthorizationsFrm.h"

#include "AuthLetters.h"
#include "DM1.h"
#include "DM2.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "DocumentOpener.h"
#include "Guard.h"
#include "ListFilters.h"
#include "ListStatements.h"
#include "NamedDateRanges.h"
#include "Program.h"
#include "ReportShell.h"
#include "ReportSystem.h"
#include "TAuthEmailListFrm.h"
#include "TAuthLabelFrm.h"
#include "TAuthMessageFrm.h"
#include "TInfoPerRowFrm.h"
#include "TLcComboBox.h"
#include "UiService.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

// The live window: set by the constructor, cleared by the destructor only while it still points
// here, and passed to showListWindow by ShowList.
TNewAuthorizationsFrm* NewAuthorizationsFrm = nullptr;

namespace {

const QString kArial = QStringLiteral("Arial");
// Key column of the rows that secondAddresses reads.
const QString kKey = QStringLiteral("SP_FP_PROPERTY_ID");

// The report-type combo's item keys, read back by extraFilterTerms.
enum ReportType { AllDates, DueNow, DueNextMonth, DueInFuture };

QPushButton* newButton(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(QString::fromLatin1(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // Auto-default is off, so focusing one of these buttons does not make it the default button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Returned by reference so the date source can be replaced. It starts as the system date, and
// every later filter build calls whatever it holds.
std::function<QDate()>& TNewAuthorizationsFrm::todayProvider()
{
    static std::function<QDate()> p = [] { return QDate::currentDate(); };
    return p;
}

ListScreenConfig TNewAuthorizationsFrm::makeConfig()
{
    ListScreenConfig c =
        propertyReportConfig(QStringLiteral("NewAuthorizationsFrm"), QStringLiteral("Authorizations Report"));
    // Twenty fixed columns, the thirty role columns built below and six authorization columns: 56
    // in all.
    c.selectColumns = {"SP_FP_PROPERTY_ID", "SP_FP_AREA_ID", "SP_FP_BEAT_ID", "SP_FP_TYPE_ID", "SP_FP_PRIM_MGR_ID",
                       "SP_FP_PRIM_MGMT_CO_ID", "SP_FP_PRIM_OWNER_ID", "SP_FP_PRIM_PROP_ADDRESS_ID",
                       "SP_FP_ACTIVITY_STATUS_ID", "SP_FP_MGR_PRIMARY_PHONE_ID", "SP_FP_MGMT_CO_PRIMARY_PHONE_ID",
                       "SP_FP_OWNER_PRIMARY_PHONE_ID", "SP_FP_PROPERTY_NAME", "SP_FP_PROP_ADDRESS1", "SP_FP_PROP_CITY",
                       "SP_FP_PROP_STATE", "SP_FP_PROP_ZIP", "SP_FP_NUM_UNITS", "SP_FP_APN", "SP_FP_ID_NUM"};
    // Three role prefixes times ten suffixes; for example, "SP_FP_MGR_" + "FIRST_NAME" gives
    // SP_FP_MGR_FIRST_NAME.
    for (const char* role : {"SP_FP_MGR_", "SP_FP_MGMT_CO_", "SP_FP_OWNER_"})
        for (const char* col : {"FIRST_NAME", "LAST_NAME", "ADDRESS1", "CITY", "STATE", "ZIP", "EMAIL1", "EMAIL2",
                                "PH_TYPE", "PHONE"})
            c.selectColumns << QString::fromLatin1(role) + QString::fromLatin1(col);
    c.selectColumns << QStringList{"SP_FP_AUTH_TITLE",     "SP_FP_AUTH_SIGNEDBY_NAME", "SP_FP_AUTH_SIGNEDBY_TITLE",
                                   "SP_FP_AUTH_RECV_DATE", "SP_FP_AUTH_EXPR_DATE",     "SP_FP_AUTH_DOC_PATH"};
    c.columns = {
        {"SP_FP_PROPERTY_NAME", "Property Name", 170},
        {"SP_FP_PROP_ADDRESS1", "Property Address", 150},
        {"SP_FP_PROP_CITY", "Property City", 90},
        {"SP_FP_APN", "Property APN", 90},
        {"SP_FP_AUTH_TITLE", "Authorization Title", 130},
        {"SP_FP_AUTH_SIGNEDBY_NAME", "Signed by Name", 110},
        {"SP_FP_AUTH_SIGNEDBY_TITLE", "Signed by Title", 90},
        {"SP_FP_AUTH_RECV_DATE", "Recevied Date", 85},
        {"SP_FP_AUTH_EXPR_DATE", "Expires On Date", 95},
        {"SP_FP_OWNER_FIRST_NAME", "Owner First", 90},
        {"SP_FP_OWNER_LAST_NAME", "Owner Last Name", 110},
        {"SP_FP_OWNER_PH_TYPE", "Owner Ph Type", 90},
        {"SP_FP_OWNER_PHONE", "Owner Phone Number", 120},
        {"SP_FP_MGR_FIRST_NAME", "Mgr First Name", 90},
        {"SP_FP_MGR_LAST_NAME", "Manager Last Name", 110},
        {"SP_FP_MGR_PH_TYPE", "Mgr Ph Type", 90},
        {"SP_FP_MGR_PHONE", "Mgr Phone Number", 120},
        {"SP_FP_MGMT_CO_FIRST_NAME", "MgmtCo First", 90},
        {"SP_FP_MGMT_CO_LAST_NAME", "MgmtCo Last/Company Name", 150},
        {"SP_FP_MGMT_CO_PH_TYPE", "MgmtCo Ph Type", 95},
        {"SP_FP_MGMT_CO_PHONE", "MgmtCo Ph Number", 120},
        {"SP_FP_AUTH_DOC_PATH", "Location of Stored Authorization Document", 400},
    };
    // The main grid shows four columns; the rest appear on the side pages added in the
    // constructor.
    c.gridColumns = {"SP_FP_PROPERTY_NAME", "SP_FP_PROP_ADDRESS1", "SP_FP_PROP_CITY", "SP_FP_APN"};
    c.filters = propertyReportFilters(QStringLiteral("SP_FP_"));
    // Indexes 0 to 3 assume at least four property filters. The width 2.125 matches the value
    // cells of printPageHeader.
    for (int i = 0; i < 4; ++i)
        c.filters[i].printValueWidth = 2.125;
    // Items are keyed by ReportType, and the box is appended after the property filters.
    ListFilterDef type;
    type.combo = QStringLiteral("cxReportType");
    type.box = QStringLiteral("Type of Authorizations Report");
    type.items = {
        {AllDates, "Show ALL Properties, ALL Authorization Dates"},
        {DueNow, "Show Properties with Authorizations Due NOW"},
        {DueNextMonth, "Show Properties with Authorizations Due NEXT MONTH"},
        {DueInFuture, "Show Properties with Authorizations Due ANYTIME in FUTURE"},
    };
    c.filters << type;
    // COALESCE makes a property with no unit count add zero to the units total.
    c.counts = {
        {"edNumPropsListed", "Total Properties", "COUNT(*)"},
        {"edNumUnitsListed", "Total Units ", "SUM(COALESCE(SP_FP_NUM_UNITS, 0))"},
    };
    setPropertyListControls(c);
    c.printCaption = QStringLiteral("Print This Report     ");
    c.exportCaption = QStringLiteral("Send to Excel          ");
    c.labelsButton = QStringLiteral("BitBtn4");
    c.labelsCaption = QStringLiteral("Print Labels           ");
    c.scopeLabel = QStringLiteral("lblAllOrPartialListMessage");
    c.propertyPage = QStringLiteral("AuthorizationsTab");
    c.landscape = true;
    c.printTitle = QStringLiteral("Authorization Report List");
    c.printSetupCaption = QStringLiteral("Output Options");
    // The widths add to 10.0 (1.5 + 1.25 + 0.625 + 0.375 + 1.0 + seven times 0.75), the width of
    // the title cell in printPageHeader. OWNER, MGR and MGMT_CO carry no SP_FP_ prefix, and
    // printRow prints them as full names.
    c.printColumns = {
        {"SP_FP_PROPERTY_NAME", " Property Name", 1.5}, {"SP_FP_PROP_ADDRESS1", " Street Address", 1.25},
        {"SP_FP_PROP_CITY", " City", 0.625},            {"SP_FP_NUM_UNITS", " # Units", 0.375},
        {"SP_FP_AUTH_TITLE", " Auth Title", 1.0},        {"SP_FP_AUTH_RECV_DATE", " Auth Start", 0.75},
        {"SP_FP_AUTH_EXPR_DATE", " Auth Expires", 0.75}, {"SP_FP_AUTH_SIGNEDBY_NAME", " Auth Sign Name", 0.75},
        {"SP_FP_AUTH_SIGNEDBY_TITLE", " Auth Sign Title", 0.75}, {"OWNER", " Owner", 0.75},
        {"MGR", " Manager", 0.75},                        {"MGMT_CO", " Prop Mgmt", 0.75},
    };
    c.printTotalLabels = {QStringLiteral(" Total # of Properties: "), QStringLiteral(" Total # of Units: ")};
    c.exportTitle = QStringLiteral("Authorizations Report");
    // The headings line up with selectColumns from index 12, SP_FP_PROPERTY_NAME, to the end:
    // eight property, thirty role and six authorization columns, 44 in all.
    c.exportFirstField = 12;
    c.exportHeadings = {"Property Name", "Address", "City", "State/Prov", "Zip/PC", "# Units", "Property APN",
                        "Property ID#", "Mgr First Name", "Mgr Last Name", "Address", "City", "State/Prov", "Zip/PC",
                        "Email #1", "Email #2", "Mgr Ph Type", "Mgr Phone Number", "MgmtCo First Name",
                        "MgmtCo Last Name", "Address", "City", "State/Prov", "Zip/PC", "Email #1", "Email #2",
                        "MgmtCo Ph Type", "MgmtCo Phone Number", "Owner First Name", "Owner Last Name", "Address",
                        "City", "State/Prov", "Zip/PC", "Email #1", "Email #2", "Owner Ph Type", "Owner Phone Number",
                        "Authorization Title", "Signed by Name", "Signed by Title", "Received on Date",
                        "Expires on Date", "Authorization Document Path"};
    c.exportTotalLabels = {QStringLiteral("Total # Properties : "), QStringLiteral("Total # of Units : ")};
    return c;
}

TNewAuthorizationsFrm::TNewAuthorizationsFrm() : TListScreen(makeConfig())
{
    NewAuthorizationsFrm = this;
    build();

    // The letters' editors in the top strip, before "Close".
    if (auto* panel = findChild<QFrame*>(QStringLiteral("Panel1"))) {
        auto* pl = qobject_cast<QHBoxLayout*>(panel->layout());
        btnAuthMessage = newButton(panel, "btnAuthMessage", "Auth Letter Custom Message");
        btnSLOInfo = newButton(panel, "btnSLOInfo", "SLO Info");
        btnDivisionInfo = newButton(panel, "btnDivisionInfo", "Division Info");
        // Inserting each button at the same index pushes the earlier one right. The strip then
        // reads Auth Letter, SLO Info, Division Info, a 12-pixel gap at at + 3, then Close.
        const int at = pl->count() - 1; // "Close" is last
        pl->insertWidget(at, btnDivisionInfo);
        pl->insertWidget(at, btnSLOInfo);
        pl->insertWidget(at, btnAuthMessage);
        pl->insertSpacing(at + 3, 12);
    }
    connect(btnAuthMessage, &QPushButton::clicked, this, guard([this] { TAuthMessageFrm::ShowModal(this); }));
    connect(btnSLOInfo, &QPushButton::clicked, this, guard([this] { TSLOperBasicCarFrm::ShowModal(this); }));
    connect(btnDivisionInfo, &QPushButton::clicked, this, guard([this] { TDivisionInfoFrm::ShowModal(this); }));

    // The output buttons: e-mail list beside labels, then the letters and their boxes.
    btnAuthEmailList = newButton(this, "btnAuthEmailList", "Create E-mail List  ");
    btnPrintFormLetters = newButton(this, "btnPrintFormLetters", "Print Form Letters  ");
    cbxExample = new QCheckBox(QStringLiteral("1-Page Preview Form Letters"), this);
    cbxExample->setObjectName(QStringLiteral("cbxExample"));
    cbPrint2ndAddrPage = new QCheckBox(QStringLiteral("Print a 2nd Address page"), this);
    cbPrint2ndAddrPage->setObjectName(QStringLiteral("cbPrint2ndAddrPage"));
    // Both boxes start checked: a one-page preview, with the second address page.
    for (QCheckBox* b : {cbxExample, cbPrint2ndAddrPage})
        b->setChecked(true);
    // Print, Excel, E-mail, Labels, Show ALL, Letters; the letters' boxes on a row
    // of their own, so that every caption shows whole.
    QHBoxLayout* buttons = buttonRow();
    // The indexes assume Print and Excel are the row's first two widgets. The labels button is
    // taken out and put back at index 3, after the e-mail button.
    buttons->insertWidget(2, btnAuthEmailList);
    if (auto* labels = findChild<QPushButton*>(QStringLiteral("BitBtn4"))) {
        buttons->removeWidget(labels);
        buttons->insertWidget(3, labels);
    }
    buttons->insertWidget(5, btnPrintFormLetters);
    // buttons->parent() is the layout that holds the button row, and the check boxes become a new
    // last row of it.
    if (auto* rows = qobject_cast<QBoxLayout*>(buttons->parent())) {
        auto* boxes = new QHBoxLayout;
        boxes->addWidget(cbxExample);
        boxes->addWidget(cbPrint2ndAddrPage);
        boxes->addStretch();
        rows->addLayout(boxes);
        // The report type full width, in a row of its own under the four filters.
        if (QWidget* type = combo(QStringLiteral("cxReportType"))->parentWidget()) {
            // Item 0 of that layout is taken as the filters row. The report-type box leaves it and
            // becomes row 1, directly below.
            if (QLayout* filters = rows->itemAt(0)->layout())
                filters->removeWidget(type);
            rows->insertWidget(1, type);
        }
    }
    connect(btnAuthEmailList, &QPushButton::clicked, this, guard([this] { btnAuthEmailListClick(); }));
    connect(btnPrintFormLetters, &QPushButton::clicked, this, guard([this] { btnPrintFormLettersClick(); }));

    // The other columns of the same rows, on pages beside the list's grid.
    PageControl1 = addSidePages({
        {&IB_Grid2, "IB_Grid2", "Auth. Dates",
         {"SP_FP_AUTH_TITLE", "SP_FP_AUTH_SIGNEDBY_NAME", "SP_FP_AUTH_SIGNEDBY_TITLE", "SP_FP_AUTH_RECV_DATE",
          "SP_FP_AUTH_EXPR_DATE"}},
        {&IB_Grid3, "IB_Grid3", "Owner Info",
         {"SP_FP_OWNER_FIRST_NAME", "SP_FP_OWNER_LAST_NAME", "SP_FP_OWNER_PH_TYPE", "SP_FP_OWNER_PHONE"}},
        {&IB_Grid4, "IB_Grid4", "Manager Info",
         {"SP_FP_MGR_FIRST_NAME", "SP_FP_MGR_LAST_NAME", "SP_FP_MGR_PH_TYPE", "SP_FP_MGR_PHONE"}},
        {&IB_Grid6, "IB_Grid6", "Prop Mgmt Co",
         {"SP_FP_MGMT_CO_FIRST_NAME", "SP_FP_MGMT_CO_LAST_NAME", "SP_FP_MGMT_CO_PH_TYPE", "SP_FP_MGMT_CO_PHONE"}},
        {&IB_Grid5, "IB_Grid5", "Auth Doc Location", {"SP_FP_AUTH_DOC_PATH"}, [this] { IB_Grid5DblClick(); }},
    });
    // Called once all controls, connections and side pages exist.
    start();
}

TNewAuthorizationsFrm::~TNewAuthorizationsFrm()
{
    if (NewAuthorizationsFrm == this)
        NewAuthorizationsFrm = nullptr;
}

TNewAuthorizationsFrm* TNewAuthorizationsFrm::ShowList()
{
    // An open window rereads its rows before showListWindow is given it.
    if (NewAuthorizationsFrm)
        NewAuthorizationsFrm->rereadList();
    return showListWindow(NewAuthorizationsFrm);
}

QString TNewAuthorizationsFrm::listStatement() const { return schema::authorizationRows().select; }

// params may be null, in which case only the term text is built. With no combo the type is
// AllDates, and AllDates or any other key adds no term.
void TNewAuthorizationsFrm::extraFilterTerms(QStringList& terms, QVariantMap* params) const
{
    const TLcComboBox* c = combo(QStringLiteral("cxReportType"));
    const int type = c ? c->Key() : AllDates;
    const QString expiry = QStringLiteral("SP_FP_AUTH_EXPR_DATE");
    const QDate today = todayProvider()();
    switch (type) {
    case DueNow:
        // DueNow keeps authorizations that expired before today. One that expires today falls
        // under DueInFuture, whose bound is >=.
        terms << expiry + QStringLiteral(" < :DUE_TODAY");
        if (params)
            params->insert(QStringLiteral("DUE_TODAY"), today);
        break;
    case DueNextMonth: {
        // The range is the named range "Next Month" relative to today, and both of its ends are
        // inclusive.
        const std::optional<NamedDateRange> r = namedDateRange(QStringLiteral("Next Month"), today);
        terms << expiry + QStringLiteral(" >= :DUE_FROM AND ") + expiry + QStringLiteral(" <= :DUE_TO");
        if (params) {
            params->insert(QStringLiteral("DUE_FROM"), r->start);
            params->insert(QStringLiteral("DUE_TO"), r->end);
        }
        break;
    }
    case DueInFuture:
        terms << expiry + QStringLiteral(" >= :DUE_TODAY");
        if (params)
            params->insert(QStringLiteral("DUE_TODAY"), today);
        break;
    default:
        break;
    }
}

QHash<int, QStringList> TNewAuthorizationsFrm::secondAddresses() const
{
    // Runs the list statement again as a subquery, with the same filter text and parameters as the
    // list, so it covers the listed rows. It maps each property id to its property, manager,
    // management-company and owner second address lines, in that order.
    QVariantMap params;
    const QString where = buildFilterText(&params);
    Dataset q(listDataset()->connection());
    QString sql = QStringLiteral("SELECT SP_FP_PROPERTY_ID, SP_FP_PROP_ADDRESS2, SP_FP_MGR_ADDRESS2, "
                                 "SP_FP_MGMT_CO_ADDRESS2, SP_FP_OWNER_ADDRESS2 FROM (\n%1\n) L")
                      .arg(listStatement());
    if (!where.isEmpty())
        sql += QStringLiteral("\nWHERE ") + where;
    q.setSqlText(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QHash<int, QStringList> out;
    // A property id seen twice keeps the last row's lines, since insert replaces.
    for (q.first(); !q.eof() && !q.isEmpty(); q.next())
        out.insert(q.asInt(kKey), {q.asString(QStringLiteral("SP_FP_PROP_ADDRESS2")),
                                   q.asString(QStringLiteral("SP_FP_MGR_ADDRESS2")),
                                   q.asString(QStringLiteral("SP_FP_MGMT_CO_ADDRESS2")),
                                   q.asString(QStringLiteral("SP_FP_OWNER_ADDRESS2"))});
    q.close();
    return out;
}

// ============================ print ============================

void TNewAuthorizationsFrm::printPageHeader(ReportPage& page)
{
    // Unlike the base header, there is no space check; the title cell is 10.0 wide to match the
    // print columns, with label cells of 0.375 and values of 2.125.
    const double offset = page.pageNumber() == 1 ? firstPageOffset : 0.0;
    page.clearTabs();
    page.setFont(kArial, 10);
    page.addTab(0.5, Justify::Center, 10.0, 5, Border::All, 10);
    page.moveTo(0.5, 0.6 + offset);
    page.setBold(true);
    page.printTab(QStringLiteral("Authorization Report List   (Page #%1)").arg(page.pageNumber()));
    page.setBold(false);
    page.newLine();

    page.setFont(kArial, 8);
    page.clearTabs();
    constexpr int openRight = Border::Left | Border::Top | Border::Bottom;
    constexpr int openLeft = Border::Right | Border::Top | Border::Bottom;
    for (int i = 0; i < 4; ++i) {
        page.addTab(i == 0 ? 0.5 : TabCell::AfterPrevious, Justify::Left, 0.375, 1, openRight, 5);
        page.addTab(TabCell::AfterPrevious, Justify::Left, 2.125, 1, openLeft, 5);
    }
    page.setBold(true);
    // Because the combos are read by name, these must be the first four filters in this order for
    // labels and values to pair up.
    const char* combos[] = {"cxArea", "cxBeat", "cxType", "cxActivity"};
    for (int i = 0; i < 4; ++i) {
        printCaptionTab(page, config().filters[i].printLabel, 0.375);
        page.printTab(combo(QString::fromLatin1(combos[i]))->currentText());
    }
    page.setBold(false);
    page.newLine();
    printColumnHeads(page, offset);
}

void TNewAuthorizationsFrm::printRow(ReportPage& page)
{
    setPrintColumnTabs(page);
    page.setFont(kArial, 8);
    for (const ListPrintColumn& c : config().printColumns) {
        QString text;
        // A field without the SP_FP_ prefix is a role: "MGR" prints fullName of
        // SP_FP_MGR_FIRST_NAME and SP_FP_MGR_LAST_NAME. Every cell gets a leading space here,
        // unlike the base printRow's printRowBlank option.
        if (!c.field.startsWith(QLatin1String("SP_FP_")))
            text = fullName(printText(QStringLiteral("SP_FP_") + c.field + QStringLiteral("_FIRST_NAME")),
                              printText(QStringLiteral("SP_FP_") + c.field + QStringLiteral("_LAST_NAME")));
        else
            text = printText(c.field);
        page.printTab(QLatin1Char(' ') + text);
    }
}

// ============================ letters ============================

void TNewAuthorizationsFrm::btnPrintFormLettersClick()
{
    Dataset* rows = listDataset();
    // No row, no letter: a letter of empty fields would go to nobody.
    if (!rows->isOpen() || rows->isEmpty()) {
        ui().message(QStringLiteral("No properties are listed."));
        return;
    }
    Dataset* agency = DM2 ? DM2->qRptAgency : nullptr;
    keepingRow([&] {
        if (agency && !agency->isOpen())
            agency->open();
        rows->first();
        // Pictures are loaded once for the whole run. The check boxes are also read once, so
        // changing them during the run has no effect.
        const AuthLetterPictures pictures = AuthLetterPictures::load(programFolder());
        const bool onlyFirst = cbxExample->isChecked();
        const bool addressPage = cbPrint2ndAddrPage->isChecked();
        Connection* db = rows->connection();

        ReportShell shell;
        // Each call prints one letter from the dataset's current row; onRowAfter moves the cursor.
        shell.onRowPrint = [&](ReportPage& page, bool&) {
            const auto t = [rows](const char* c) { return rows->asString(QString::fromLatin1(c)); };
            AuthLetterRow r;
            r.propAddress1 = t("SP_FP_PROP_ADDRESS1");
            r.propCity = t("SP_FP_PROP_CITY");
            r.propState = t("SP_FP_PROP_STATE");
            r.propZip = t("SP_FP_PROP_ZIP");
            r.idNum = t("SP_FP_ID_NUM");
            r.apn = t("SP_FP_APN");
            r.beatId = rows->asInt(QStringLiteral("SP_FP_BEAT_ID"));
            r.areaId = rows->asInt(QStringLiteral("SP_FP_AREA_ID"));
            r.ownerFirst = t("SP_FP_OWNER_FIRST_NAME");
            r.ownerLast = t("SP_FP_OWNER_LAST_NAME");
            r.ownerAddress1 = t("SP_FP_OWNER_ADDRESS1");
            r.ownerCity = t("SP_FP_OWNER_CITY");
            r.ownerState = t("SP_FP_OWNER_STATE");
            r.ownerZip = t("SP_FP_OWNER_ZIP");
            printAuthLetter(page, *db, r, pictures, addressPage);
        };
        // valid is set only when the preview box is unchecked and another row follows. A new page
        // comes first, so each letter starts on its own page.
        shell.onRowAfter = [&](ReportPage& page, bool& valid) {
            valid = false;
            if (onlyFirst)
                return;
            rows->next();
            if (rows->eof())
                return;
            page.newPage();
            valid = true;
        };
        ReportSystem rs;
        rs.title = QStringLiteral("Authorization Letters");
        rs.setupCaption = QStringLiteral("Output Options");
        rs.orientation = ReportOrientation::Portrait;
        rs.parent = this;
        rs.execute(shell);
        // The dataset goes back to its first row after the run.
        rows->first();
    });
}

void TNewAuthorizationsFrm::printLabels()
{
    // A set labelsHook replaces the labels window.
    if (const auto& hook = labelsHook()) {
        hook(*this);
        return;
    }
    TAuthLabelFrm::ShowFor(this, listDataset(), secondAddresses());
}

void TNewAuthorizationsFrm::btnAuthEmailListClick() { TAuthEmailListFrm::ShowFor(this, listDataset()); }

void TNewAuthorizationsFrm::IB_Grid5DblClick()
{
    Dataset* rows = listDataset();
    // Nothing opens when the list is closed or empty; otherwise, the current row's stored document
    // path is opened.
    if (!rows->isOpen() || rows->isEmpty())
        return;
    OpenStoredDocument(rows->asString(QStringLiteral("SP_FP_AUTH_DOC_PATH")));
}
