/*
 * A modal dialog that lists the people with violations between two dates, either for one property
 * or for all properties. Each of the two scopes reads through its own selectable stored procedure.
 * ShowFor sets the scope and the property id, and ShowModal fills the list once before running the
 * dialog. RefreshList rebuilds the query each time from the boxes that hold text, binding every
 * value as a parameter, and reopens IB_Query1. The step buttons, Show ALL, print and Excel all
 * work on that one list. The minimum count lives both in MinCount and in its text box: stepping
 * writes the box from MinCount, while RefreshList reads only the box.
 */
#include "TViolationCalculatorDlg.h"

#include "DM1.h"
#include "DM2.h"
#include "Dataset.h"
#include "DatePicker.h"
#include "DbBars.h"
#include "DbGrid.h"
#include "Errors.h"
#include "ExcelExport.h"
#include "Guard.h"
#include "MdiHost.h"
#include "ModalRunner.h"
#include "ReportShell.h"
#include "ReportSystem.h"
#include "rptTools.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// No SELECT is set here; RefreshList supplies it through setSql. The five key columns identify a
// row, since a procedure row has no single id.
DatasetDef listDef()
{
    DatasetDef def;
    def.name = QStringLiteral("IB_Query1");
    def.keyColumns = {QStringLiteral("PROPERTY_NAME"), QStringLiteral("APT_NUM"), QStringLiteral("FIRST_NAME"),
                      QStringLiteral("MIDDLE_NAME"), QStringLiteral("LAST_NAME")};
    // This table drives the loop below: each entry becomes a grid column and an ordering with
    // ascending and descending forms.
    const struct {
        const char* name;
        const char* caption;
        int width;
        bool centred;
    } cols[] = {{"LAST_NAME", "LAST_NAME", 85, false},
                {"FIRST_NAME", "FIRST_NAME", -1, false},
                {"MIDDLE_NAME", "MIDDLE_NAME", 81, false},
                {"VIOLATION_COUNT", "Violation Count", 91, true},
                {"PROPERTY_NAME", "PROPERTY_NAME", 129, false},
                {"APT_NUM", "APT_NUM", -1, false}};
    for (const auto& c : cols) {
        ColumnDef cd;
        cd.name = QString::fromLatin1(c.name);
        cd.caption = QString::fromLatin1(c.caption);
        cd.width = c.width;
        cd.centred = c.centred;
        def.columns << cd;
        // The names come upper-cased from the server.
        def.orderings << OrderingDef{cd.name, cd.name, cd.name + QStringLiteral(" DESC")};
    }
    return def;
}

QLabel* caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// Turning off autoDefault keeps Enter in a search box from pressing one of these buttons as the
// dialog's default.
QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// With no parent, the main window becomes the parent. A missing data module throws before
// DM1->dbMain is used for IB_Query1.
TViolationCalculatorDlg::TViolationCalculatorDlg(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                        Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("ViolationCalculatorDlg"));
    setWindowTitle(QStringLiteral("Violations Calculator"));
    setModal(true);
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    IB_Query1 = new Dataset(listDef(), DM1->dbMain, this);

    auto* lay = new QVBoxLayout(this);
    Panel1 = new QLabel(QStringLiteral("Violations Calculator for This Property"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::StyledPanel);
    QFont pf(QStringLiteral("Georgia"));
    pf.setPixelSize(19);
    pf.setBold(true);
    Panel1->setFont(pf);
    lay->addWidget(Panel1);

    auto* nameRow = new QHBoxLayout;
    edPropertyName = edit(this, "edPropertyName");
    nameRow->addWidget(caption(this, QStringLiteral("Property Name")));
    nameRow->addWidget(edPropertyName, 1);
    lay->addLayout(nameRow);
    lay->addWidget(buildSearchBox());

    auto* buttons = new QHBoxLayout;
    btnRefreshList = button(this, "btnRefreshList", QStringLiteral("Refresh List            "));
    btnShowAll = button(this, "btnShowAll", QStringLiteral("Show ALL Violators"));
    btnPrint = button(this, "btnPrint", QStringLiteral("Print This Report     "));
    btnExcel = button(this, "btnExcel", QStringLiteral("Send to Excel         "));
    btnClose = button(this, "btnClose", QStringLiteral("Close"));
    for (QPushButton* b : {btnRefreshList, btnShowAll, btnPrint, btnExcel})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    lay->addLayout(buttons);

    auto* nav = new DbNavigationBar(this);
    nav->setObjectName(QStringLiteral("IB_NavigationBar1"));
    nav->setDataset(IB_Query1);
    auto* navRow = new QHBoxLayout;
    navRow->addWidget(nav);
    navRow->addStretch(1);
    lay->addLayout(navRow);
    IB_Grid1 = new DbGrid(this);
    IB_Grid1->setObjectName(QStringLiteral("IB_Grid1"));
    IB_Grid1->setEditable(false);
    IB_Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    IB_Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    IB_Grid1->setDataset(IB_Query1);
    // The grid shows the six columns in this order, with names first and the count fourth,
    // whatever order the query returns them in.
    IB_Grid1->datasetModel()->setVisibleColumns(
        {"LAST_NAME", "FIRST_NAME", "MIDDLE_NAME", "VIOLATION_COUNT", "PROPERTY_NAME", "APT_NUM"});
    IB_Grid1->verticalHeader()->setDefaultSectionSize(18);
    lay->addWidget(IB_Grid1, 1);

    connect(btnRefreshList, &QPushButton::clicked, this, guard([this] { RefreshList(); }));
    connect(btnShowAll, &QPushButton::clicked, this, guard([this] { ShowAllViolators(); }));
    connect(btnPrint, &QPushButton::clicked, this, guard([this] { PrintReport(); }));
    connect(btnExcel, &QPushButton::clicked, this, guard([this] { SendToExcel(); }));
    setCloseButton(btnClose);
    // UpDown1Up and UpDown1Down are only created by buildSearchBox, which runs earlier in the
    // constructor. For that reason these connections, and reset's use of the search boxes, must
    // come after it.
    connect(UpDown1Up, &QToolButton::clicked, this, guard([this] { stepMinCount(1); }));
    connect(UpDown1Down, &QToolButton::clicked, this, guard([this] { stepMinCount(-1); }));

    // The filters start at their defaults, with nothing read yet; the first read happens in
    // ShowModal.
    reset();
    setFixedSize(760, 640);
    centreOnMainWindow(*this);
}

// Builds the search group on a grid: dates, apartment and minimum count in rows 0 and 1, the three
// names in rows 2 and 3, the hint in row 4, and the comment across all four columns in rows 5 and
// 6.
QWidget* TViolationCalculatorDlg::buildSearchBox()
{
    auto* box = new QGroupBox(QStringLiteral("Search for Violators by ..."), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    auto* g = new QGridLayout(box);
    dtpStartDate = newDatePicker(box, QStringLiteral("dtpStartDate"));
    dtpEndDate = newDatePicker(box, QStringLiteral("dtpEndDate"));
    edLast = edit(box, "edLast");
    edFirst = edit(box, "edFirst");
    edMiddle = edit(box, "edMiddle");
    edApartmentNumber = edit(box, "edApartmentNumber");
    edAtLeast_N_Violations = edit(box, "edAtLeast_N_Violations");
    edAtLeast_N_Violations->setAlignment(Qt::AlignCenter);
    edAtLeast_N_Violations->setFixedWidth(60);
    edComment = edit(box, "edComment");
    // No longer than the columns searched: a longer text could match nothing.
    edApartmentNumber->setMaxLength(10);
    for (QLineEdit* e : {edLast, edFirst, edMiddle})
        e->setMaxLength(50);
    edComment->setMaxLength(150);
    edComment->setToolTip(
        QStringLiteral("    Comment Searches on anything contained anywhere in this Comment field    "));

    // The up and down pair is made of two small arrow buttons stacked with no spacing beside the
    // minimum box. Each press calls stepMinCount.
    auto* upDown = new QWidget(box);
    upDown->setObjectName(QStringLiteral("UpDown1"));
    auto* ud = new QVBoxLayout(upDown);
    ud->setContentsMargins(0, 0, 0, 0);
    ud->setSpacing(0);
    UpDown1Up = new QToolButton(upDown);
    UpDown1Up->setObjectName(QStringLiteral("UpDown1Up"));
    UpDown1Up->setArrowType(Qt::UpArrow);
    UpDown1Down = new QToolButton(upDown);
    UpDown1Down->setObjectName(QStringLiteral("UpDown1Down"));
    UpDown1Down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {UpDown1Up, UpDown1Down}) {
        b->setFixedSize(18, 11);
        ud->addWidget(b);
    }
    auto* atLeast = new QHBoxLayout;
    atLeast->setSpacing(1);
    atLeast->addWidget(edAtLeast_N_Violations);
    atLeast->addWidget(upDown);
    atLeast->addStretch(1);

    g->addWidget(caption(box, QStringLiteral("Start Date")), 0, 0);
    g->addWidget(caption(box, QStringLiteral("End Date")), 0, 1);
    g->addWidget(caption(box, QStringLiteral("Apartment #")), 0, 2);
    g->addWidget(caption(box, QStringLiteral("At least N Violations")), 0, 3);
    g->addWidget(dtpStartDate, 1, 0);
    g->addWidget(dtpEndDate, 1, 1);
    g->addWidget(edApartmentNumber, 1, 2);
    g->addLayout(atLeast, 1, 3);
    g->addWidget(caption(box, QStringLiteral("Last Name")), 2, 0);
    g->addWidget(caption(box, QStringLiteral("First Name")), 2, 1);
    g->addWidget(caption(box, QStringLiteral("Middle Name")), 2, 2);
    g->addWidget(edLast, 3, 0);
    g->addWidget(edFirst, 3, 1);
    g->addWidget(edMiddle, 3, 2);
    auto* hint = new QLabel(QStringLiteral("    Names can be partial names  (Starting with....)    "), box);
    g->addWidget(hint, 4, 0, 1, 3);
    g->addWidget(caption(box, QStringLiteral("Comments on this Violator")), 5, 0, 1, 4);
    g->addWidget(edComment, 6, 0, 1, 4);
    return box;
}

// The dialog is made on the heap and released with deleteLater once its modal run returns. The
// name is only shown in edPropertyName; the search itself uses propertyId.
void TViolationCalculatorDlg::ShowFor(const QString& propertyName, bool allProperties, int propertyId,
                                      QWidget* parent)
{
    auto* d = new TViolationCalculatorDlg(parent);
    d->SetAllProperties(allProperties);
    d->SetPropertyID(propertyId);
    d->edPropertyName->setText(propertyName);
    d->ShowModal();
    d->deleteLater();
}

void TViolationCalculatorDlg::SetAllProperties(bool all)
{
    AllProperties = all;
    Panel1->setText(all ? QStringLiteral("Violations Calculator for All Properties")
                        : QStringLiteral("Violations Calculator for This Property"));
}

void TViolationCalculatorDlg::SetPropertyID(int id) { CalcPropertyID = id; }

// The list is filled before the dialog is run, so it opens showing the default search. That first
// refresh goes through runGuarded.
int TViolationCalculatorDlg::ShowModal()
{
    runGuarded([this] { RefreshList(); });
    return execModal(*this);
}

void TViolationCalculatorDlg::leaveScreen() { IB_Query1->close(); }

// The search returns to its default one-year window: the end date is today and the start date is
// 365 days earlier. MinCount and its box are both set to 0 so that the two agree.
void TViolationCalculatorDlg::reset()
{
    for (QLineEdit* e : {edFirst, edMiddle, edLast, edComment, edApartmentNumber})
        e->clear();
    const QDate today = QDate::currentDate();
    dtpEndDate->setDate(today);
    dtpStartDate->setDate(today.addDays(-365));
    MinCount = 0;
    edAtLeast_N_Violations->setText(QStringLiteral("0"));
}

// The dataset is closed before the checks. If the minimum is not a whole number, for example "3a"
// or an empty box, the error leaves the list closed. A value such as " 3 " is trimmed and accepted
// as 3.
void TViolationCalculatorDlg::RefreshList()
{
    IB_Query1->close();
    // The minimum is a number bound as one; anything else goes no further.
    bool isNumber = false;
    const int atLeast = edAtLeast_N_Violations->text().trimmed().toInt(&isNumber);
    if (!isNumber)
        throw AppError(QStringLiteral("'%1' is not a valid whole number for \"At least N Violations\"")
                           .arg(edAtLeast_N_Violations->text()));

    // The single-property procedure also takes :PROPERTY_ID. The all-properties one takes only the
    // two days.
    QString from = AllProperties ? QStringLiteral("CHECK_ALL_VIOLATOR_COUNT(:START_DAY, :END_DAY) V")
                                 : QStringLiteral("CHECK_PROP_VIOLATOR_COUNT(:PROPERTY_ID, :START_DAY, :END_DAY) V");
    const QString select = QStringLiteral("SELECT DISTINCT\n"
                                          "   V.PROPERTY_NAME, \n"
                                          "   V.APT_NUM, \n"
                                          "   V.FIRST_NAME, \n"
                                          "   V.MIDDLE_NAME, \n"
                                          "   V.LAST_NAME, \n"
                                          "   V.VIOLATION_COUNT \n"
                                          "FROM ") +
                           from;
    // The "1=1" start means the WHERE clause is never empty, and every added condition can simply
    // be joined with AND.
    QStringList where{QStringLiteral("1=1")};
    QVariantMap params;
    // Both sides upper-cased by the database, so that they agree ("ß" stays "ß").
    // The boxes are no longer than the casts (a longer text could match nothing).
    const auto text = [](const QLineEdit* e) { return e->text(); };
    if (!edApartmentNumber->text().isEmpty()) {
        where << QStringLiteral("UPPER(V.APT_NUM) = UPPER(CAST(:APT AS VARCHAR(10)))");
        params.insert(QStringLiteral("APT"), text(edApartmentNumber));
    }
    // For example, "SMI" in edLast adds "UPPER(V.LAST_NAME) STARTING WITH UPPER(CAST(:LAST AS
    // VARCHAR(50)))" and binds LAST to "SMI". Empty boxes add nothing.
    const struct {
        QLineEdit* box;
        const char* column;
        const char* param;
    } names[] = {{edFirst, "FIRST_NAME", "FIRST"}, {edMiddle, "MIDDLE_NAME", "MIDDLE"}, {edLast, "LAST_NAME", "LAST"}};
    for (const auto& n : names)
        if (!n.box->text().isEmpty()) {
            where << QStringLiteral("UPPER(V.%1) STARTING WITH UPPER(CAST(:%2 AS VARCHAR(50)))")
                         .arg(QString::fromLatin1(n.column), QString::fromLatin1(n.param));
            params.insert(QString::fromLatin1(n.param), text(n.box));
        }
    // CONTAINING matches the text anywhere in the comment, unlike the names, which must match from
    // their start.
    if (!edComment->text().isEmpty()) {
        where << QStringLiteral("V.COMMENT CONTAINING CAST(:COMMENT AS VARCHAR(150))");
        params.insert(QStringLiteral("COMMENT"), edComment->text());
    }
    where << QStringLiteral("V.VIOLATION_COUNT >= :AT_LEAST");
    params.insert(QStringLiteral("AT_LEAST"), atLeast);
    params.insert(QStringLiteral("START_DAY"), dtpStartDate->date());
    params.insert(QStringLiteral("END_DAY"), dtpEndDate->date());
    // PROPERTY_ID is bound only when the single-property procedure is named, because only its SQL
    // has that parameter.
    if (!AllProperties)
        params.insert(QStringLiteral("PROPERTY_ID"), CalcPropertyID);

    // Highest counts first, ties by last, first and middle name (as stored: upper case),
    // then by property so that the order is the same at every reading.
    IB_Query1->setSql(select, where.join(QStringLiteral("\nAND ")),
                      QStringLiteral("6 DESC, V.LAST_NAME, V.FIRST_NAME, V.MIDDLE_NAME, V.PROPERTY_NAME"));
    // The earlier parameters are cleared first, so a value from the previous search, such as APT,
    // does not survive into a query that no longer names it.
    IB_Query1->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        IB_Query1->setParam(it.key(), it.value());
    IB_Query1->open();
    IB_Grid1->applyColumnSettings();
}

// Every filter is cleared and the list is read again. AllProperties is left as it is, so the
// property scope stays and the one-year window applies.
void TViolationCalculatorDlg::ShowAllViolators()
{
    reset();
    RefreshList();
}

// The step starts from MinCount, not from the box. For example, MinCount 0 and a press on up gives
// 1; the box is set to "1" and the list is read again at that minimum.
void TViolationCalculatorDlg::stepMinCount(int delta)
{
    MinCount += delta;
    edAtLeast_N_Violations->setText(QString::number(MinCount));
    RefreshList();
}

void TViolationCalculatorDlg::SendToExcel()
{
    Dataset::ControlsGuard g(IB_Query1);
    ExportQueryToExcel(*IB_Query1);
}

// When DM2 exists, its agency dataset is opened if needed for the report header. The whole list is
// then printed through the shell's callbacks, with the dataset's controls guard held for the whole
// run.
void TViolationCalculatorDlg::PrintReport()
{
    Dataset::ControlsGuard g(IB_Query1);
    Dataset* agency = DM2 ? DM2->qRptAgency : nullptr;
    if (agency && !agency->isOpen())
        agency->open();

    ReportShell shell;
    shell.onReportHeader = [](ReportPage& page) { PrintAgencyHeaderPortrait(page); };
    shell.onPageHeader = [](ReportPage& page) {
        PrintListPageHeader(page, QStringLiteral("List of Violators"), 1.6, {1.5, 1.0, 1.0, 1.25, 2.0, 0.75},
                            {" Last Name", " First Name", " Middle Name", " # of Violations", " Property Name",
                             " Apt #"});
    };
    // All rows are printed in this one call, starting from the first. A new page begins when fewer
    // than 10 lines are left and another row follows. valid is cleared once the walk is done.
    shell.onRowPrint = [this](ReportPage& page, bool& valid) {
        Dataset* q = IB_Query1;
        for (q->first(); q->isOpen() && !q->eof() && !q->isEmpty();) {
            page.printLeft(q->asString(QStringLiteral("LAST_NAME")), 0.5);
            page.printLeft(q->asString(QStringLiteral("FIRST_NAME")), 2.0);
            page.printLeft(q->asString(QStringLiteral("MIDDLE_NAME")), 3.0);
            page.printCenter(q->asString(QStringLiteral("VIOLATION_COUNT")), 4.5);
            page.printLeft(q->asString(QStringLiteral("PROPERTY_NAME")), 5.25);
            page.printLeft(q->asString(QStringLiteral("APT_NUM")), 7.25);
            page.newPara();
            q->next();
            if (!q->eof() && page.linesLeft() < 10)
                page.newPage();
        }
        valid = false;
    };
    shell.onPageFooter = [](ReportPage& page) { PrintFooterPortrait(page); };

    // The report runs as a portrait preview at 100% zoom, owned by this dialog.
    ReportSystem rs;
    rs.title = QStringLiteral("List of Violators");
    rs.orientation = ReportOrientation::Portrait;
    rs.previewZoom = 100;
    rs.parent = this;
    rs.execute(shell);
}
