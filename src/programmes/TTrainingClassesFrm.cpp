/*
 * Runs the training-class screen as an MDI sub-window with three pages: one class with its
 * attendees, every class, and every trainee of all classes. The class rows are the data module's
 * shared qClasses dataset. qAttendees follows its current row as a detail through
 * ATTENDEES_CLASS_ID, while qAllAttendees lists every attendee joined to its class. Attendees are
 * added, edited, copied and deleted through dialogs and the attendees rules, after which the
 * classes and lists are reopened with the current row kept. Posts and deletes on the all-trainees
 * grid store the class's attendee count, and a CountView keeps the count box in step with the
 * list.
 */
#include "TTrainingClassesFrm.h"

#include "AttendeeKit.h"
#include "DM1.h"
#include "DM1ProgrammeRules.h"
#include "Dataset.h"
#include "DbBars.h"
#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "Guard.h"
#include "LabelControls.h"
#include "MdiHost.h"
#include "PageKit.h"
#include "ProgrammeViews.h"
#include "PropertyBars.h"
#include "TAddAttendee_NEW_Dlg.h"
#include "TCurrentClassesDlg.h"
#include "TLcComboBox.h"
#include "UiService.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Key of both attendee datasets: used to locate rows again after a reopen and filled from
// GEN_ATTENDEES_ID for new rows.
const QString kId = QStringLiteral("ATTENDEES_ID");

// Every page works on the data module's class dataset. The screen never creates it and closes only
// the two attendee lists on closing.
Dataset* classes() { return DM1->qClasses; }

// The columns both attendee lists select, up to the title.
const char* const kAttendeeColumns =
    "SELECT A.ATTENDEES_ID, A.ATTENDEES_CLASS_ID, A.ATTENDEES_PROP_ID, A.ATTENDEES_FIRST_NAME,"
    " A.ATTENDEES_LAST_NAME, A.ATTENDEES_PROP_NAME, A.ATTENDEES_PHONE, A.ATTENDEES_ADDRESS, A.ATTENDEES_CITY,"
    " A.ATTENDEES_STATE, A.ATTENDEES_ZIP, A.ATTENDEES_COMMENT, A.ATTENDEE_TITLE_ID, A.ATTENDEES_EMAIL,"
    " T.ATTENDEE_TITLE";

ColumnDef column(const char* name, const char* caption, int width = -1)
{
    ColumnDef c;
    c.name = QLatin1String(name);
    c.caption = QLatin1String(caption);
    c.width = width;
    return c;
}

ColumnDef hiddenColumn(const char* name)
{
    ColumnDef c;
    c.name = QLatin1String(name);
    c.hidden = true;
    return c;
}

// all = false builds the first page's list. It adds ENTITY_ID, ENTITY_FLAG and the entity's
// P1_DATE, and is tied to the current class in the constructor. all = true builds the
// every-trainee list and inner-joins CLASSES, so only attendees whose class row exists appear.
// Both inner-join ATTENDEE_TITLES, so a row whose ATTENDEE_TITLE_ID has no title row is not
// listed.
DatasetDef attendeesDef(bool all)
{
    DatasetDef def;
    def.name = all ? QStringLiteral("qAllAttendees") : QStringLiteral("qAttendees");
    def.select = QLatin1String(kAttendeeColumns);
    if (!all)
        def.select += QStringLiteral(
            ", A.ENTITY_ID,"
            " (SELECT '*' FROM ATTENDEES A2 WHERE A2.ATTENDEES_ID = A.ATTENDEES_ID AND A.ENTITY_ID > 0) AS ENTITY_FLAG,"
            " (SELECT E.P1_DATE FROM ENTITY E WHERE E.ENTITY_ID = A.ENTITY_ID) AS P1_DATE");
    def.select += QStringLiteral(" FROM ATTENDEES A JOIN ATTENDEE_TITLES T ON (T.ATTENDEE_TITLE_ID = A.ATTENDEE_TITLE_ID)");
    if (all)
        def.select += QStringLiteral(" JOIN CLASSES C ON (C.CLASSES_ID = A.ATTENDEES_CLASS_ID)");
    def.orderBy = QStringLiteral("A.ATTENDEES_LAST_NAME, A.ATTENDEES_FIRST_NAME");
    def.keyColumns = {kId};
    def.updateTable = QStringLiteral("ATTENDEES");
    def.recordName = QStringLiteral("attendee");
    def.generatorColumn = kId;
    def.generator = QStringLiteral("GEN_ATTENDEES_ID");
    def.live = all; // the first page's list changes through the dialogs only
    def.fetchAll = true;
    def.deletePrompt = {QStringLiteral("Delete this Attendee?")};
    // Each sortable column gets an ascending and a descending ordering on its A-qualified name;
    // the title column sorts on the joined T.ATTENDEE_TITLE.
    for (const char* c : {"ATTENDEES_FIRST_NAME", "ATTENDEES_LAST_NAME", "ATTENDEES_PROP_NAME", "ATTENDEES_PHONE",
                          "ATTENDEES_ADDRESS", "ATTENDEES_CITY", "ATTENDEES_STATE", "ATTENDEES_ZIP",
                          "ATTENDEES_COMMENT"})
        def.orderings.append({QLatin1String(c), QStringLiteral("A.") + QLatin1String(c),
                              QStringLiteral("A.") + QLatin1String(c) + QStringLiteral(" DESC")});
    def.orderings.append({QStringLiteral("ATTENDEE_TITLE"), QStringLiteral("T.ATTENDEE_TITLE"),
                          QStringLiteral("T.ATTENDEE_TITLE DESC")});
    ColumnDef title = column("ATTENDEE_TITLE", "Attendee Title", 110);
    title.readOnly = true;
    ColumnDef flag = column("ENTITY_FLAG", "in DB", 40);
    flag.readOnly = true;
    flag.centred = true;
    ColumnDef p1 = column("P1_DATE", "Ph 1 Date", 75);
    p1.readOnly = true;
    // The hidden columns carry the keys the handlers read (class, property, title, entity); the
    // joined and computed columns are read-only since they are not columns of ATTENDEES.
    def.columns = {hiddenColumn("ATTENDEES_ID"),
                   hiddenColumn("ATTENDEES_CLASS_ID"),
                   hiddenColumn("ATTENDEES_PROP_ID"),
                   hiddenColumn("ATTENDEE_TITLE_ID"),
                   hiddenColumn("ENTITY_ID"),
                   column("ATTENDEES_FIRST_NAME", "First Name", 90),
                   column("ATTENDEES_LAST_NAME", "Last Name", 100),
                   title,
                   column("ATTENDEES_PROP_NAME", "Property Name", 130),
                   column("ATTENDEES_ADDRESS", "Street Address", 140),
                   column("ATTENDEES_CITY", "City", 90),
                   flag,
                   p1,
                   column("ATTENDEES_PHONE", "Phone Number", 95),
                   column("ATTENDEES_COMMENT", "Comments/Misc", 120),
                   column("ATTENDEES_EMAIL", "Email Address", 150),
                   column("ATTENDEES_STATE", "State/Prov", 60),
                   column("ATTENDEES_ZIP", "Zip/PC", 60)};
    return def;
}

// Visible grid columns in display order. The first page's list puts the in-DB flag and Phase 1
// date after City: for example, all = false gives 11 columns, all = true gives 9.
QStringList gridColumns(bool all)
{
    QStringList c = {"ATTENDEES_FIRST_NAME", "ATTENDEES_LAST_NAME", "ATTENDEE_TITLE", "ATTENDEES_PROP_NAME",
                     "ATTENDEES_ADDRESS", "ATTENDEES_CITY"};
    if (!all)
        c << "ENTITY_FLAG" << "P1_DATE";
    c << "ATTENDEES_PHONE" << "ATTENDEES_COMMENT" << "ATTENDEES_EMAIL";
    return c;
}

// A light blue hint strip.
QLabel* hintStrip(QWidget* parent, const QString& text)
{
    QLabel* l = pagekit::boldLabel(parent, text);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background: #8080FF;"));
    return l;
}

// Copies the current attendee's text columns and title id into the form the dialogs take; the
// property and entity ids are not part of it and are read separately where needed.
AttendeeFields rowFields(const Dataset* q)
{
    const auto t = [q](const char* c) { return q->asString(QLatin1String(c)); };
    AttendeeFields a;
    a.firstName = t("ATTENDEES_FIRST_NAME");
    a.lastName = t("ATTENDEES_LAST_NAME");
    a.propertyName = t("ATTENDEES_PROP_NAME");
    a.address = t("ATTENDEES_ADDRESS");
    a.city = t("ATTENDEES_CITY");
    a.state = t("ATTENDEES_STATE");
    a.zip = t("ATTENDEES_ZIP");
    a.phone = t("ATTENDEES_PHONE");
    a.comment = t("ATTENDEES_COMMENT");
    a.email = t("ATTENDEES_EMAIL");
    a.titleId = q->asInt(QStringLiteral("ATTENDEE_TITLE_ID"));
    return a;
}

} // namespace

// The shared rules write the attendee count while the screen exists; the count
// shown is always that of the screen's own list.
class TTrainingClassesFrm::CountView : public TrainingView {
public:
    // Registers itself as the shared training view. The destructor clears the registration only
    // while it is still this view, so a view registered later is not removed.
    explicit CountView(TTrainingClassesFrm* frm) : frm_(frm) { setTrainingView(this); }
    ~CountView() override
    {
        if (trainingView() == this)
            setTrainingView(nullptr);
    }
    // Only writes to the count box matter, and the text passed is ignored: the count is recomputed
    // from qAttendees.
    void setEditText(const QString& name, const QString&) override
    {
        if (name == QLatin1String("edAttendeesCount"))
            frm_->showCount();
    }

private:
    TTrainingClassesFrm* frm_;
};

TTrainingClassesFrm::TTrainingClassesFrm()
{
    setObjectName(QStringLiteral("TrainingClassesFrm"));
    setWindowTitle(QStringLiteral("Training Classes"));
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(970, 656);
    // Checked before anything reads DM1; throwing stops the screen from being built.
    if (!DM1)
        throw AppError(QStringLiteral("The data module does not exist"));
    if (MdiHost* h = mdiHost())
        h->HideWelcomePanel();

    // The datasets are created before the pages, because the pages' grids, bars and title combo
    // bind to them. The master link keeps qAttendees on the rows of the current class's
    // CLASSES_ID.
    qAttendees = new Dataset(attendeesDef(false), DM1->dbMain, this);
    qAttendees->setMaster(classes(), {{QStringLiteral("A.ATTENDEES_CLASS_ID"), QStringLiteral("CLASSES_ID")}});
    qAllAttendees = new Dataset(attendeesDef(true), DM1->dbMain, this);

    auto* content = new QWidget(this);
    auto* panel = new CaptionPanel(QStringLiteral("Panel1"), content);
    panel->setCaption(QStringLiteral("Phase 1 Training Classes"));
    BitBtn1 = new QPushButton(QStringLiteral("Close"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    panel->setRightButton(BitBtn1);

    PageControl1 = new QTabWidget(content);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildInfoPage(), QStringLiteral("Training Class Info"));
    PageControl1->addTab(buildAllClassesPage(), QStringLiteral("All Training Classes"));
    PageControl1->addTab(buildAllTraineesPage(), QStringLiteral("All Trainees"));

    auto* main = new QVBoxLayout(content);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(panel);
    main->addWidget(PageControl1, 1);
    setWidget(content);
    for (QPushButton* b : content->findChildren<QPushButton*>())
        b->setAutoDefault(false);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, guard([this] { PageControl1Change(); }));
    setEscapeButton(BitBtn1);

    // The count follows the list: a new class, a post, a filter.
    const auto count = [this](Dataset&) { showCount(); };
    qAttendees->afterScroll += count;
    qAttendees->afterPost += count;
    // A row added, changed or deleted on the all-trainees grid: its class's
    // count is stored and the classes are read again.
    qAllAttendees->afterPost += [this](Dataset& ds) {
        storeAttendeeCount(*DM1->dbMain, ds.asInt(QStringLiteral("ATTENDEES_CLASS_ID")));
        rereadClasses();
    };
    // The row's class id is captured before the delete, because afterwards the current row is
    // another one. The shared int lets the two handlers pass it between them.
    auto deletedFrom = std::make_shared<int>(0);
    qAllAttendees->beforeDelete += [deletedFrom](Dataset& ds) {
        *deletedFrom = ds.asInt(QStringLiteral("ATTENDEES_CLASS_ID"));
    };
    qAllAttendees->afterDelete += [this, deletedFrom](Dataset&) {
        storeAttendeeCount(*DM1->dbMain, *deletedFrom);
        rereadClasses();
    };
    // A row added on either list belongs to the class in front; typed in by
    // hand, it has no property and no title, as the dialog stores it.
    const auto newRow = [this](Dataset& ds) {
        if (const int cls = classId())
            ds.setValue(QStringLiteral("ATTENDEES_CLASS_ID"), cls);
        ds.setValue(QStringLiteral("ATTENDEES_PROP_ID"), 0);
        ds.setValue(QStringLiteral("ATTENDEE_TITLE_ID"), 0);
    };
    qAttendees->onNewRecord += newRow;
    qAllAttendees->onNewRecord += newRow;
    // Created once the lists exist, so a count write from the shared rules can already be shown.
    countView_ = new CountView(this);

    // People assigned from a property's page, or anything changed while the
    // screen was behind another: the lists are read again when it comes back.
    connect(&attendees::news(), &AttendeeNews::added, this, [this] { runGuarded([this] { rereadLists(); }); });
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] { runGuarded([this] { rereadLists(); }); });

    // Order matters: the users of the leader lookup and the classes are opened first. qAttendees
    // is then reopened so it holds the rows of the class now current. The column settings are
    // applied before the visible columns are chosen, and the count is shown last.
    runGuarded([this] {
        if (!DM1->qDBUsersInClasses->isOpen())
            DM1->qDBUsersInClasses->open();
        if (!classes()->isOpen())
            classes()->open();
        qAttendees->close();
        qAttendees->open();
        attendees::fillTitles(cxTitle, true);
        for (DbGrid* g : {grAttendees, gridAllTrainingClasses, gridAllTrainees})
            g->applyColumnSettings();
        grAttendees->datasetModel()->setVisibleColumns(gridColumns(false));
        gridAllTrainees->datasetModel()->setVisibleColumns(gridColumns(true));
        showCount();
    });
    PageControl1->setCurrentIndex(0);
}

// After closeScreen this deletes a null pointer; otherwise it unregisters the count view here.
TTrainingClassesFrm::~TTrainingClassesFrm() { delete countView_; }

void TTrainingClassesFrm::closeScreen()
{
    // What was typed is saved (or discarded on the person's word) by now.
    delete countView_;
    countView_ = nullptr;
    qAttendees->close();
    qAllAttendees->close();
}

QWidget* TTrainingClassesFrm::buildInfoPage()
{
    TrainingClassInfoTab = new QWidget;
    TrainingClassInfoTab->setObjectName(QStringLiteral("TrainingClassInfoTab"));
    QWidget* page = TrainingClassInfoTab;
    auto* lay = new QVBoxLayout(page);
    lay->setContentsMargins(6, 6, 6, 6);

    // The class row: bars, new class, the four outputs.
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(propbars::navigationBar(page, QStringLiteral("nbClasses"), classes()));
    classRow->addWidget(propbars::updateBar(page, QStringLiteral("ubClasses"), classes()));
    BitBtn8 = pagekit::button(page, QStringLiteral("BitBtn8"), QStringLiteral("Add a New Training Class"));
    classRow->addWidget(BitBtn8);
    classRow->addStretch(1);
    BitBtn4 = pagekit::button(page, QStringLiteral("BitBtn4"), QStringLiteral("Print Training Class Report"));
    BitBtn5 = pagekit::button(page, QStringLiteral("BitBtn5"), QStringLiteral("Send to Excel"));
    BitBtn2 = pagekit::button(page, QStringLiteral("BitBtn2"), QStringLiteral("Print Training Class Labels"));
    BitBtn9 = pagekit::button(page, QStringLiteral("BitBtn9"), QStringLiteral("Create E-mail List"));
    for (QPushButton* b : {BitBtn4, BitBtn5, BitBtn2, BitBtn9})
        classRow->addWidget(b);
    lay->addLayout(classRow);

    // The class fields.
    auto* g = new QGridLayout;
    // The lookup stores the chosen DB_USER_NAME in CLASSES_LEAD_BY, listing the users of
    // qDBUsersInClasses opened in the constructor.
    DbLookupCombo* leader = propbars::lookup(page, QStringLiteral("lucClassLeader"), classes(),
                                             QStringLiteral("CLASSES_LEAD_BY"), DM1->qDBUsersInClasses,
                                             QStringLiteral("DB_USER_NAME"), QStringLiteral("DB_USER_NAME"));
    leader->setFixedWidth(200);
    leader->setMaxVisibleItems(15);
    DbDateEdit* date = propbars::dateEdit(page, QStringLiteral("edClassDate"), classes(), QStringLiteral("CLASSES_DATE"));
    date->setFirstDayOfWeek(Qt::Sunday);
    g->addWidget(pagekit::label(page, QStringLiteral("Training Class Led By")), 0, 0);
    g->addWidget(leader, 0, 1);
    g->addWidget(pagekit::label(page, QStringLiteral("Training Class Date")), 0, 2);
    g->addWidget(date, 0, 3);
    g->addWidget(pagekit::label(page, QStringLiteral("Training Class Location")), 1, 0);
    g->addWidget(propbars::edit(page, QStringLiteral("edClassLocation"), classes(), QStringLiteral("CLASSES_LOCATION")),
                 1, 1, 1, 3);
    g->addWidget(pagekit::label(page, QStringLiteral("Training Class Comments")), 2, 0);
    g->addWidget(propbars::edit(page, QStringLiteral("edClassComments"), classes(), QStringLiteral("CLASSES_COMMENTS")),
                 2, 1, 1, 3);
    g->setColumnStretch(4, 1);
    lay->addLayout(g);

    // The attendee rows.
    auto* row1 = new QHBoxLayout;
    row1->addWidget(propbars::navigationBar(page, QStringLiteral("nbAttendees"), qAttendees));
    BitBtn7 = pagekit::button(page, QStringLiteral("BitBtn7"), QStringLiteral("Add a Person to this Class"));
    row1->addWidget(BitBtn7);
    // A red dash button for deleting the current attendee.
    SpeedButton2 = pagekit::button(page, QStringLiteral("SpeedButton2"), QStringLiteral("\u2013"));
    SpeedButton2->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    SpeedButton2->setToolTip(QStringLiteral("Delete this Attendee"));
    SpeedButton2->setFixedWidth(32);
    row1->addWidget(SpeedButton2);
    SpeedButton1 =
        pagekit::button(page, QStringLiteral("SpeedButton1"), QStringLiteral("Update Phase1 Dates for Attendees \"in DB\""));
    SpeedButton1->setToolTip(QStringLiteral("Each attendee already in the database (on the Manager, Mgmt Co, Owner or "
                                            "Other Names page) gets this class date as Phase 1 date"));
    row1->addStretch(1);
    row1->addWidget(pagekit::label(page, QStringLiteral("Filter List by Attendee Title")));
    cxTitle = new TLcComboBox(page);
    cxTitle->setObjectName(QStringLiteral("cxTitle"));
    cxTitle->setMinimumWidth(150);
    row1->addWidget(cxTitle);
    row1->addWidget(pagekit::label(page, QStringLiteral("# Attendees")));
    edAttendeesCount = new QLineEdit(page);
    edAttendeesCount->setObjectName(QStringLiteral("edAttendeesCount"));
    edAttendeesCount->setReadOnly(true);
    edAttendeesCount->setFixedWidth(50);
    row1->addWidget(edAttendeesCount);
    lay->addLayout(row1);

    auto* row2 = new QHBoxLayout;
    BitBtn3 = pagekit::button(page, QStringLiteral("BitBtn3"), QStringLiteral("Duplicate a Name/Address"));
    SpeedButton3 =
        pagekit::button(page, QStringLiteral("SpeedButton3"), QStringLiteral("Copy This Person to a Different Class"));
    row2->addWidget(BitBtn3);
    row2->addWidget(SpeedButton3);
    row2->addWidget(SpeedButton1);
    row2->addStretch(1);
    lay->addLayout(row2);
    // A row of its own: beside the buttons it is cut at the main window's least width.
    lay->addWidget(hintStrip(page, QStringLiteral("            Double-click a Name below to edit its information")));

    grAttendees = new DbGrid(page);
    grAttendees->setObjectName(QStringLiteral("grAttendees"));
    grAttendees->setDataset(qAttendees);
    // Read-only: attendees change through the dialog, reached by double-click or the Edit Record
    // menu item.
    grAttendees->setEditable(false);
    grAttendees->setStyleSheet(QStringLiteral("QTableView::item:selected { background: #80FFFF; color: black; }"));
    grAttendees->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(grAttendees);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* editRecord = menu->addAction(QStringLiteral("Edit Record"));
    editRecord->setObjectName(QStringLiteral("EditRecord1"));
    menu->addAction(QStringLiteral("Set class date"))->setObjectName(QStringLiteral("Setclassdate1"));
    connect(grAttendees, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& p) { menu->popup(grAttendees->viewport()->mapToGlobal(p)); });
    connect(editRecord, &QAction::triggered, this, guard([this] { grAttendeesCellDblClick(); }));
    lay->addWidget(grAttendees, 1);

    connect(BitBtn8, &QPushButton::clicked, this, guard([this] { BitBtn8Click(); }));
    connect(BitBtn7, &QPushButton::clicked, this, guard([this] { BitBtn7Click(); }));
    connect(SpeedButton2, &QPushButton::clicked, this, guard([this] { SpeedButton2Click(); }));
    connect(SpeedButton1, &QPushButton::clicked, this, guard([this] { SpeedButton1Click(); }));
    connect(BitBtn3, &QPushButton::clicked, this, guard([this] { BitBtn3Click(); }));
    connect(SpeedButton3, &QPushButton::clicked, this, guard([this] { SpeedButton3Click(); }));
    connect(BitBtn4, &QPushButton::clicked, this, guard([this] { BitBtn4Click(); }));
    connect(BitBtn5, &QPushButton::clicked, this, guard([this] { BitBtn5Click(); }));
    connect(BitBtn2, &QPushButton::clicked, this, guard([this] { BitBtn2Click(); }));
    connect(BitBtn9, &QPushButton::clicked, this, guard([this] { BitBtn9Click(); }));
    connect(grAttendees, &DbGrid::rowDoubleClicked, this, guard([this] { grAttendeesCellDblClick(); }));
    // The title combo reports changes through its OnChange callback rather than a signal; errors
    // are caught by runGuarded.
    cxTitle->OnChange = [this](QObject*) { runGuarded([this] { cxTitleChange(); }); };
    return page;
}

QWidget* TTrainingClassesFrm::buildAllClassesPage()
{
    AllTrainingClassesTab = new QWidget;
    AllTrainingClassesTab->setObjectName(QStringLiteral("AllTrainingClassesTab"));
    QWidget* page = AllTrainingClassesTab;
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(propbars::navigationBar(page, QStringLiteral("nbAllClasses"), classes()));
    top->addWidget(
        hintStrip(page, QStringLiteral("   Double-Click a Training Class to View/Edit its complete information  ")), 1);
    lay->addLayout(top);
    gridAllTrainingClasses = new DbGrid(page);
    gridAllTrainingClasses->setObjectName(QStringLiteral("gridAllTrainingClasses"));
    // Same dataset as the first page, so moving to a class here also moves the first page's class
    // and its attendee list.
    gridAllTrainingClasses->setDataset(classes());
    gridAllTrainingClasses->setEditable(false);
    lay->addWidget(gridAllTrainingClasses, 1);
    connect(gridAllTrainingClasses, &DbGrid::rowDoubleClicked, this,
            guard([this] { gridAllTrainingClassesDblClick(); }));
    return page;
}

QWidget* TTrainingClassesFrm::buildAllTraineesPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    QWidget* page = TabSheet1;
    auto* lay = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(propbars::navigationBar(page, QStringLiteral("nbAllTrainees"), qAllAttendees));
    top->addWidget(hintStrip(page, QStringLiteral("              This is a list of EVERY person from ALL of your "
                                                  "Training Classes... Sort columns by clicking the column title")),
                   1);
    lay->addLayout(top);
    gridAllTrainees = new DbGrid(page);
    gridAllTrainees->setObjectName(QStringLiteral("gridAllTrainees"));
    // Left editable: rows posted or deleted here run qAllAttendees' handlers set up in the
    // constructor.
    gridAllTrainees->setDataset(qAllAttendees);
    gridAllTrainees->setStyleSheet(QStringLiteral("QTableView::item:selected { background: #80FFFF; color: black; }"));
    lay->addWidget(gridAllTrainees, 1);
    connect(gridAllTrainees, &DbGrid::rowDoubleClicked, this, guard([this] { gridAllTraineesDblClick(); }));
    return page;
}

// ============================ helpers ============================

int TTrainingClassesFrm::classId() const
{
    Dataset* c = classes();
    // 0 means no current class; callers treat it as "none" and skip their work.
    return pagekit::hasRow(c) ? c->asInt(QStringLiteral("CLASSES_ID")) : 0;
}

QString TTrainingClassesFrm::classLeader() const
{
    Dataset* c = classes();
    return pagekit::hasRow(c) ? c->asString(QStringLiteral("CLASSES_LEAD_BY")) : QString();
}

void TTrainingClassesFrm::showCount()
{
    // Shows 0 while the list is closed instead of a stale count.
    if (edAttendeesCount)
        edAttendeesCount->setText(QString::number(qAttendees->isOpen() ? qAttendees->recordCount() : 0));
}

void TTrainingClassesFrm::settleClass()
{
    // Attendees refer to the class: a class being typed in is saved first, and
    // when it cannot be, nothing else happens.
    classes()->checkBrowseMode();
}

// The flag stops a nested call, since reopening can activate the window or announce news that
// calls this again. Done resets it on every exit, including a thrown error.
void TTrainingClassesFrm::rereadLists()
{
    if (rereading_ || !DM1)
        return;
    rereading_ = true;
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{rereading_};
    // A row being typed stays as it is; the lists of the other rows are read.
    Dataset* c = classes();
    if (c->isOpen() && !c->isEditing())
        rereadClasses();
    // The attendees are reopened only while no class is being typed, because they are the detail
    // of the current class. The current attendee's id is kept, or 0 when the list is empty.
    if (qAttendees->isOpen() && !c->isEditing())
        reopenAttendees(pagekit::hasRow(qAttendees) ? qAttendees->asInt(kId) : 0);
    if (qAllAttendees->isOpen() && !qAllAttendees->isEditing())
        qAllAttendees->refresh();
    showCount();
}

void TTrainingClassesFrm::rereadClasses()
{
    Dataset* c = classes();
    // Read before closing, because after close there is no current row and classId would give 0.
    // The same class is then located again; with 0 the list stays on the row opening gives it.
    const int id = classId();
    Dataset::ControlsGuard guard(c);
    c->close();
    c->open();
    if (id)
        c->locate(QStringLiteral("CLASSES_ID"), id);
}

// A locateId of 0 leaves the list on the row opening gives it. The count is shown once the guard's
// block has ended.
void TTrainingClassesFrm::reopenAttendees(int locateId)
{
    {
        Dataset::ControlsGuard guard(qAttendees);
        qAttendees->close();
        qAttendees->open();
        if (locateId)
            qAttendees->locate(kId, locateId);
    }
    showCount();
}

// editMode true edits the current attendee in the dialog; false adds a new one to the current
// class. titleId presets the title either way.
void TTrainingClassesFrm::openEditor(bool editMode, const AttendeeFields& fields, int titleId)
{
    // A class just added is the one a new attendee goes to: saved first even
    // untouched, or the attendee would be filed under the class before it.
    if (editMode)
        settleClass();
    else
        classes()->saveForDetail();
    const int cls = classId();
    if (!cls) {
        ui().message(QStringLiteral("Please add or choose a Training Class first."), {}, MsgIcon::Warning);
        return;
    }
    TAddAttendee_NEW_Dlg dlg(this);
    dlg.ClassID = cls;
    dlg.EditMode = editMode;
    dlg.TitleID = titleId;
    if (editMode)
        dlg.AttendeeID = qAttendees->asInt(kId);
    dlg.setFields(fields);
    const int current = editMode ? dlg.AttendeeID : 0;
    // After a save, a new attendee also rereads the classes. The attendee list is then reopened on
    // the edited attendee, or with 0, which leaves it where opening puts it after an add.
    dlg.afterSave = [this, editMode, current] {
        if (!editMode)
            rereadClasses();
        reopenAttendees(current);
    };
    dlg.ShowModal();
}

// ============================ handlers ============================

void TTrainingClassesFrm::BitBtn1Click() { close(); }

// Starts a new class row only; it is saved by settleClass, saveForDetail or the update bar.
void TTrainingClassesFrm::BitBtn8Click()
{
    Dataset* c = classes();
    c->append();
}

void TTrainingClassesFrm::BitBtn7Click() { openEditor(false, AttendeeFields{}, 0); }

// Opens the add dialog prefilled with the current person's property, address and phone and its
// title, but no name, comment or email. For example, a second person from the same property needs
// only a name typed in.
void TTrainingClassesFrm::BitBtn3Click()
{
    if (!pagekit::hasRow(qAttendees))
        return;
    const AttendeeFields current = rowFields(qAttendees);
    AttendeeFields a;
    a.propertyName = current.propertyName;
    a.address = current.address;
    a.city = current.city;
    a.state = current.state;
    a.zip = current.zip;
    a.phone = current.phone;
    openEditor(false, a, current.titleId);
}

void TTrainingClassesFrm::grAttendeesCellDblClick()
{
    if (!pagekit::hasRow(qAttendees))
        return;
    const AttendeeFields a = rowFields(qAttendees);
    openEditor(true, a, a.titleId);
}

void TTrainingClassesFrm::SpeedButton2Click()
{
    if (!pagekit::hasRow(qAttendees))
        return;
    settleClass();
    if (ui().ask(QStringLiteral("Delete this record?"), {}, MsgIcon::Warning, Btn::Yes | Btn::No) != Btn::Yes)
        return;
    // Read before prior moves the cursor away from the row being deleted.
    const int doomed = qAttendees->asInt(kId);
    // The previous attendee becomes current; deleting the first leaves the list on its first row.
    int keep = 0;
    // Row 0 is the first row, which has no previous one; keep stays 0 and the reopened list lands
    // on its first row.
    if (qAttendees->row() > 0) {
        qAttendees->prior();
        keep = qAttendees->asInt(kId);
    }
    attendees::remove(doomed);
    // The classes are reread because the class's attendee count changes with the delete.
    rereadClasses();
    reopenAttendees(keep);
}

void TTrainingClassesFrm::SpeedButton1Click()
{
    settleClass();
    const int cls = classId();
    if (!cls || !pagekit::hasRow(qAttendees))
        return;
    // The loop below moves the cursor through every row, so the current attendee is saved here and
    // located again by the reopen.
    const int current = qAttendees->asInt(kId);
    QList<int> people;
    {
        Dataset::ControlsGuard guard(qAttendees);
        // Only attendees with a non-null ENTITY_ID are collected; for example, three attendees of
        // whom two are in the database give two ids.
        for (qAttendees->first(); !qAttendees->eof(); qAttendees->next())
            if (!qAttendees->isNull(QStringLiteral("ENTITY_ID")))
                people << qAttendees->asInt(QStringLiteral("ENTITY_ID"));
    }
    attendees::updatePhase1(cls, people);
    reopenAttendees(current);
}

void TTrainingClassesFrm::cxTitleChange()
{
    // Key -1 means no title chosen and clears the filter. Any other key keeps only the rows with
    // that title id: key 3 keeps rows whose ATTENDEE_TITLE_ID is 3.
    const int key = cxTitle->Key();
    {
        Dataset::ControlsGuard guard(qAttendees);
        if (key == -1)
            qAttendees->clearFilter();
        else
            qAttendees->setFilter([key](const Dataset& ds, int row) {
                return ds.rowValue(row, QStringLiteral("ATTENDEE_TITLE_ID")).toInt() == key;
            });
    }
    showCount();
}

void TTrainingClassesFrm::SpeedButton3Click()
{
    if (!pagekit::hasRow(qAttendees))
        return;
    settleClass();
    const AttendeeFields a = rowFields(qAttendees);
    TrainingPerson p;
    p.firstName = a.firstName;
    p.lastName = a.lastName;
    // The property id is taken as text, as TrainingPerson holds it; the entity id comes from the
    // hidden ENTITY_ID column.
    p.propertyId = qAttendees->asString(QStringLiteral("ATTENDEES_PROP_ID"));
    p.propertyName = a.propertyName;
    p.address = a.address;
    p.city = a.city;
    p.state = a.state;
    p.zip = a.zip;
    p.phone = a.phone;
    p.email = a.email;
    p.entityId = qAttendees->asInt(QStringLiteral("ENTITY_ID"));
    TCurrentClassesDlg dlg(this);
    dlg.setPerson(p);
    dlg.setTitle(a.titleId);
    // The classes are reread only when the dialog reports true, since a copy adds an attendee to
    // another class and changes its count.
    if (dlg.ShowModal())
        rereadClasses();
}

void TTrainingClassesFrm::gridAllTrainingClassesDblClick()
{
    // The clicked class is already current because this grid shares the class dataset.
    PageControl1->setCurrentWidget(TrainingClassInfoTab);
}

void TTrainingClassesFrm::gridAllTraineesDblClick()
{
    if (!pagekit::hasRow(qAllAttendees))
        return;
    // Moves the shared class dataset to the trainee's class, so the first page shows that class
    // with this person in its list.
    classes()->locate(QStringLiteral("CLASSES_ID"), qAllAttendees->asInt(QStringLiteral("ATTENDEES_CLASS_ID")));
    PageControl1->setCurrentWidget(TrainingClassInfoTab);
}

void TTrainingClassesFrm::PageControl1Change()
{
    const int index = PageControl1->currentIndex();
    // Returning to the previous page below changes the tab again; this flag makes that nested call
    // do nothing.
    if (switchingBack_)
        return;
    // A trainee being typed is saved before another page shows; when it cannot
    // be, the page with what was typed comes back.
    try {
        // shownPage_ is the page being left. For example, going from page 2 to page 0 saves a
        // trainee being typed without reopening. Going from page 0 to page 1 saves and reopens the
        // every-trainee list so it shows current data.
        if (shownPage_ == 2 || index >= 1)
            qAllAttendees->checkBrowseMode();
        if (index >= 1) {
            qAllAttendees->close();
            qAllAttendees->open();
        }
    } catch (...) {
        switchingBack_ = true;
        PageControl1->setCurrentIndex(shownPage_);
        switchingBack_ = false;
        // The error is passed on after the previous page is back, so the caller's guard reports it
        // and shownPage_ is left unchanged.
        throw;
    }
    shownPage_ = index;
}
