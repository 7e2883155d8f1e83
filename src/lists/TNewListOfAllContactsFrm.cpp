/*
 * Shows the agencies under the title "List Of All Contacts", copying the agency list's columns,
 * editing, key, order and statement, with four filter groups whose combos nothing fills. Its
 * show-all button, double-click label, scope label and two filter groups are hidden. The window
 * lives maximised in an MDI sub-window; closing runs the list's own close steps, then closes that
 * sub-window and shows the welcome panel again.
 */
#include "TNewListOfAllContactsFrm.h"

#include "ChildScreen.h"
#include "MdiHost.h"
#include "TNewListOfAllAgenciesFrm.h"

#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

TNewListOfAllContactsFrm* NewListOfAllContactsFrm = nullptr;

ListScreenConfig TNewListOfAllContactsFrm::makeConfig()
{
    // A fresh agency config, read only for the fields copied below.
    const ListScreenConfig agencies = TNewListOfAllAgenciesFrm::makeConfig();
    ListScreenConfig c;
    c.formName = QStringLiteral("NewListOfAllContactsFrm");
    c.caption = QStringLiteral("List Of All Contacts");
    c.panelCaption = QStringLiteral("List Of All Contacts");
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of Contacts");
    c.gridBoxCaption = QStringLiteral("List Of Selected Contacts");
    c.clientSize = agencies.clientSize;
    c.closeRightInset = 50;
    c.datasetName = QStringLiteral("qProperty");
    c.dataSourceName = QStringLiteral("dsProperty");
    c.gridName = QStringLiteral("IB_Grid1");
    c.keyColumn = agencies.keyColumn;
    c.defaultOrder = agencies.defaultOrder;
    c.columns = agencies.columns;
    c.editableColumns = agencies.editableColumns;
    c.updateTable = agencies.updateTable;
    // Groups whose combos nothing fills; they filter nothing.
    c.filters = {listFilter(QStringLiteral("cxArea"), QStringLiteral("Country"), {}, {}, {}),
                 listFilter(QStringLiteral("cxBeat"), QStringLiteral("State/Province"), {}, {}, {}),
                 listFilter(QStringLiteral("cxType"), QStringLiteral("City"), {}, {}, {}),
                 listFilter(QStringLiteral("cxActivity"), QStringLiteral("Activity Status"), {}, {}, {})};
    // A single count, unlike the agency list's two.
    c.counts = {{"edNumPropsListed", "Total Contacts Selected", "COUNT(*)"}};
    c.printButton = QStringLiteral("BitBtn11");
    c.printCaption = QStringLiteral("Print This Report");
    c.exportButton = QStringLiteral("BitBtn1");
    c.exportCaption = QStringLiteral("Send to Excel");
    c.showAllButton = QStringLiteral("btnShowAll");
    c.doubleClickLabel = QStringLiteral("Label3");
    c.scopeLabel = QStringLiteral("lblAllOrPartialListMessage");
    return c;
}

// The welcome panel is hidden before the window is built, and shown again only by the close steps.
TNewListOfAllContactsFrm::TNewListOfAllContactsFrm() : TListScreen(makeConfig())
{
    hideWelcomePanel();
    NewListOfAllContactsFrm = this;
    build();
    for (const char* hidden : {"City", "Activity Status"})
        if (auto* g = findChild<QGroupBox*>(QString::fromLatin1(hidden)))
            g->hide();
    // Neither a "Show ALL", a double-click nor a scope: only the agencies and their count.
    for (const char* name : {"btnShowAll"})
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(name)))
            b->hide();
    for (const char* name : {"Label3", "lblAllOrPartialListMessage"})
        if (auto* l = findChild<QLabel*>(QString::fromLatin1(name)))
            l->hide();
    // A maximised child window of the main window, not one of fixed size.
    setMinimumSize(config().clientSize);
    // Lifts the fixed size so the window can be maximised, while the minimum stays at the agency
    // list's client size.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Without an MDI host `frame_` stays null and `bringBack` shows the list widget itself.
    if (MdiHost* h = mdiHost()) {
        frame_ = h->mdiArea()->addSubWindow(this);
        // The sub-window deletes itself when closed, and is scheduled for deletion when the list
        // is destroyed.
        frame_->setAttribute(Qt::WA_DeleteOnClose);
        // Freed with its list, however the list goes.
        connect(this, &QObject::destroyed, frame_, &QObject::deleteLater);
    }
    // "Close" closes the child window that holds the list too.
    leaving::Steps steps = leavingSteps();
    // Wraps the list's own close step: it runs first, then the sub-window closes and the welcome
    // panel returns.
    steps.closed = [this, listClosed = steps.closed] {
        listClosed();
        if (frame_)
            frame_->close();
        if (MdiHost* h = mdiHost())
            h->ShowWelcomePanel();
    };
    leaving::leaveBy(this, std::move(steps));
    start();
    // The new window is activated and maximised before the constructor returns.
    bringBack();
}

TNewListOfAllContactsFrm::~TNewListOfAllContactsFrm()
{
    if (NewListOfAllContactsFrm == this)
        NewListOfAllContactsFrm = nullptr;
}

// The welcome panel is hidden on every call; a new window brings itself forward in its
// constructor.
TNewListOfAllContactsFrm* TNewListOfAllContactsFrm::ShowFromMenu()
{
    hideWelcomePanel();
    if (!NewListOfAllContactsFrm)
        return new TNewListOfAllContactsFrm();
    NewListOfAllContactsFrm->bringBack();
    return NewListOfAllContactsFrm;
}

// Activates the sub-window in its MDI area before maximising, raising and focusing it, or the list
// widget when there is no frame.
void TNewListOfAllContactsFrm::bringBack()
{
    QWidget* w = frame_ ? static_cast<QWidget*>(frame_) : this;
    if (frame_ && frame_->mdiArea())
        frame_->mdiArea()->setActiveSubWindow(frame_);
    w->showMaximized();
    w->raise();
    w->activateWindow();
}

// The same agency statement as the agency list, so both list the same rows.
QString TNewListOfAllContactsFrm::listStatement() const { return TNewListOfAllAgenciesFrm::AgencyRows(); }
