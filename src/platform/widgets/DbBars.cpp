/*
 * Builds three tool-button bars over a Dataset on one base that holds the button row, the dataset
 * pointer and each button's action. setDataset moves the signal connections to the new dataset, so
 * any state, row, value or row-set change re-runs the subclass's updateButtons. A click runs the
 * button's stored action on the dataset through guarded, sends the focus back to a refused field
 * when that fails, then re-reads every button. Each subclass adds its buttons in its constructor,
 * then applies its visibility flags and enabled states.
 */
#include "DbBars.h"

#include "DbControls.h"
#include "DbGrid.h"
#include "Errors.h"
#include "NewRowFocus.h"

#include <QHBoxLayout>

// ======================= base =======================

namespace {

// A bar's button is never narrower than its caption: a narrow window grows to
// hold the bar rather than squeezing its captions into one another.
class BarButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    // The hint is grown to at least 25 by 25, and the minimum hint returns the same size, so a
    // layout cannot shrink the button below it.
    QSize sizeHint() const override { return QToolButton::sizeHint().expandedTo(QSize(25, 25)); }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

DbBarBase::DbBarBase(QWidget* parent) : QWidget(parent)
{
    // The base fixes the layout as a tight horizontal row; addButton appends to it through
    // layout().
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
}

void DbBarBase::setDataset(Dataset* ds)
{
    // The old dataset's connections are cut first, so a dataset no longer shown cannot refresh
    // this bar's buttons.
    for (const auto& c : conns_)
        disconnect(c);
    conns_.clear();
    ds_ = ds;
    if (ds) {
        // Every change that can alter what a button may do re-reads the buttons; ds_ is a
        // QPointer, so a deleted dataset reads as null.
        conns_ << connect(ds, &Dataset::stateChanged, this, [this] { updateButtons(); });
        conns_ << connect(ds, &Dataset::currentRowChanged, this, [this] { updateButtons(); });
        conns_ << connect(ds, &Dataset::dataReset, this, [this] { updateButtons(); });
        conns_ << connect(ds, &Dataset::rowInserted, this, [this] { updateButtons(); });
        conns_ << connect(ds, &Dataset::rowRemoved, this, [this] { updateButtons(); });
        conns_ << connect(ds, &Dataset::valueChanged, this, [this] { updateButtons(); });
    }
    // Runs even for a null dataset, so each bar disables its buttons at once.
    updateButtons();
}

QToolButton* DbBarBase::addButton(const QString& objectName, const QString& text, const QString& tip,
                                  std::function<void(Dataset&)> action)
{
    auto* b = new BarButton(this);
    b->setObjectName(objectName);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    layout()->addWidget(b);
    // The action is kept by button rather than captured in the click handler, so setAction can
    // swap it later.
    actions_.insert(b, std::move(action));
    connect(b, &QToolButton::clicked, this, [this, b] {
        // Without a dataset a click does nothing, not even a re-read of the buttons.
        if (!ds_)
            return;
        // A copy: the action may replace itself.
        const std::function<void(Dataset&)> act = actions_.value(b);
        // Refused (told): the cursor back in the field whose text was refused.
        if (!guarded([&] { act(*ds_); }))
            DataLink::focusRefused(window());
        // Re-read after every click, failed or not, since an action can change the dataset's
        // state.
        updateButtons();
    });
    return b;
}

void DbBarBase::setAction(QToolButton* button, std::function<void(Dataset&)> action)
{
    // Only buttons made by addButton can be given an action; any other button is ignored and no
    // entry is added.
    if (actions_.contains(button))
        actions_[button] = std::move(action);
}

// ======================= navigation =======================

DbNavigationBar::DbNavigationBar(QWidget* parent) : DbBarBase(parent)
{
    // Each action is a plain call on the dataset; errors and the button re-read come from
    // addButton's click handler.
    first_ = addButton(QStringLiteral("nbFirst"), QStringLiteral("|<"), tr("First"), [](Dataset& d) { d.first(); });
    // The jump reads jump_ at click time, so a later setJumpSize takes effect without rebuilding
    // the button.
    jumpBack_ = addButton(QStringLiteral("nbJumpBack"), QStringLiteral("<<"), tr("Jump back"),
                          [this](Dataset& d) { d.moveBy(-jump_); });
    prior_ = addButton(QStringLiteral("nbPrior"), QStringLiteral("<"), tr("Prior"), [](Dataset& d) { d.prior(); });
    next_ = addButton(QStringLiteral("nbNext"), QStringLiteral(">"), tr("Next"), [](Dataset& d) { d.next(); });
    jumpForward_ = addButton(QStringLiteral("nbJumpForward"), QStringLiteral(">>"), tr("Jump forward"),
                             [this](Dataset& d) { d.moveBy(jump_); });
    last_ = addButton(QStringLiteral("nbLast"), QStringLiteral(">|"), tr("Last"), [](Dataset& d) { d.last(); });
    // Applies the default flags, which leave both jump buttons hidden.
    setButtons(buttons_);
}

QToolButton* DbNavigationBar::button(Button b) const
{
    switch (b) {
    // Maps one flag to its button; a value combining flags, such as 3, matches no case and gives
    // null.
    case First: return first_;
    case Prior: return prior_;
    case Next: return next_;
    case Last: return last_;
    case JumpBack: return jumpBack_;
    case JumpForward: return jumpForward_;
    }
    return nullptr;
}

void DbNavigationBar::setButtons(int buttons)
{
    buttons_ = buttons;
    // Only the six named flags are walked, so button() never returns null here; a flag bit set in
    // buttons shows that button.
    for (Button b : {First, Prior, Next, Last, JumpBack, JumpForward})
        button(b)->setVisible(buttons & b);
    updateButtons();
}

void DbNavigationBar::updateButtons()
{
    // While the dataset gathers search criteria, every navigation button is off.
    const bool open = ds_ && ds_->isOpen() && ds_->state() != Dataset::Search;
    const int n = open ? ds_->fetchedCount() : 0;
    const int row = open ? ds_->row() : -1;
    const bool back = open && n > 0 && row > 0;
    // Forward stays on at the last fetched row when more rows can still be fetched: with 5 fetched
    // and row 4, Next is on only if hasMoreRows; at row 0 back is off.
    const bool fwd = open && n > 0 && (row < n - 1 || ds_->hasMoreRows());
    first_->setEnabled(back);
    prior_->setEnabled(back);
    jumpBack_->setEnabled(back);
    next_->setEnabled(fwd);
    last_->setEnabled(fwd);
    jumpForward_->setEnabled(fwd);
}

// ======================= update =======================

DbUpdateBar::DbUpdateBar(QWidget* parent) : DbBarBase(parent)
{
    edit_ = addButton(QStringLiteral("ubEdit"), tr("Edit"), tr("Edit"), [](Dataset& d) { d.edit(); });
    // After inserting, the focus goes to the new row's first field shown on the bar's screen.
    insert_ = addButton(QStringLiteral("ubInsert"), QStringLiteral("+"), tr("Insert"), [this](Dataset& d) {
        d.insert();
        newrow::focusFirstField(&d, this);
    });
    delete_ = addButton(QStringLiteral("ubDelete"), QStringLiteral("-"), tr("Delete"), [](Dataset& d) { d.remove(); });
    post_ = addButton(QStringLiteral("ubPost"), tr("Save"), tr("Post"), [](Dataset& d) { d.post(); });
    cancel_ = addButton(QStringLiteral("ubCancel"), tr("Cancel"), tr("Cancel"), [](Dataset& d) {
        dropCellEditors(&d); // what an open cell holds goes too, refused or not
        d.cancel();
    });
    refresh_ = addButton(QStringLiteral("ubRefresh"), tr("Refresh"), tr("Refresh"), [](Dataset& d) { d.refresh(); });
    // The default All shows all six buttons.
    setButtons(buttons_);
}

QToolButton* DbUpdateBar::button(Button b) const
{
    switch (b) {
    case Edit: return edit_;
    case Insert: return insert_;
    case Delete: return delete_;
    case Post: return post_;
    case Cancel: return cancel_;
    case Refresh: return refresh_;
    }
    return nullptr;
}

void DbUpdateBar::setButtons(int buttons)
{
    buttons_ = buttons;
    for (Button b : {Edit, Insert, Delete, Post, Cancel, Refresh})
        button(b)->setVisible(buttons & b);
    updateButtons();
}

void DbUpdateBar::updateButtons()
{
    const bool open = ds_ && ds_->isOpen();
    const Dataset::State st = open ? ds_->state() : Dataset::Inactive;
    const bool can = open && ds_->canModify();
    // Edit needs a browsing row; Insert works from Browse or from an open edit.
    const bool browse = st == Dataset::Browse;
    const bool editing = st == Dataset::Edit || st == Dataset::Insert;
    const bool hasRow = open && !ds_->isEmpty();
    edit_->setEnabled(can && browse && hasRow);
    insert_->setEnabled(can && (browse || editing));
    // Delete is off for a row still being inserted: only Browse or Edit allow it.
    delete_->setEnabled(can && hasRow && (browse || st == Dataset::Edit));
    // Post and Cancel follow the editing state alone, without canModify, so an open edit can
    // always be ended.
    post_->setEnabled(editing);
    cancel_->setEnabled(editing);
    // Refresh only while browsing, so it cannot run over unsaved changes.
    refresh_->setEnabled(open && browse);
}

// ======================= search =======================

DbSearchBar::DbSearchBar(QWidget* parent) : DbBarBase(parent)
{
    search_ = addButton(QStringLiteral("sbSearch"), tr("Search"), tr("Enter search criteria"),
                        [](Dataset& d) { d.enterSearch(); });
    find_ = addButton(QStringLiteral("sbFind"), tr("Find"), tr("Find the rows matching the criteria"),
                      [](Dataset& d) { d.applySearch(); });
    clear_ = addButton(QStringLiteral("sbClear"), tr("Clear"), tr("Show all rows"), [](Dataset& d) { d.cancelSearch(); });
    // This bar has no visibility flags, so it sets its enabled states directly.
    updateButtons();
}

void DbSearchBar::updateButtons()
{
    const bool open = ds_ && ds_->isOpen();
    // A closed or missing dataset counts as Inactive, which turns Find off.
    const Dataset::State st = open ? ds_->state() : Dataset::Inactive;
    search_->setEnabled(open && st == Dataset::Browse);
    find_->setEnabled(st == Dataset::Search);
    // Clear is also on while browsing with criteria in force, to show all rows again.
    clear_->setEnabled(st == Dataset::Search || (open && ds_->hasSearchCriteria()));
}
