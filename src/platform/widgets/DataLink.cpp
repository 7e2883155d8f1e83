// The binding of a control to a column, and the writing of what is typed:
// when it is written, and who tells a value the column refuses.
#include "DbControls.h"

#include "ColourScheme.h"
#include "Errors.h"
#include "FieldLabel.h"
#include "FieldLabels.h"
#include "NewRowFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// ======================= DataLink =======================

DataLink::DataLink(QWidget* control, std::function<void()> load, std::function<void()> flush)
    : QObject(control), ctl_(control), load_(std::move(load)), flush_(std::move(flush))
{
    connect(&ColourScheme::instance(), &ColourScheme::changed, this, [this] {
        colourShown_ = false;
        applyColour();
    });
}

DataLink::~DataLink()
{
    if (ds_) {
        ds_->removeEditor(this);
        fieldlabels::remove(ds_, this);
    }
}

void DataLink::bind(Dataset* ds, const QString& column)
{
    for (const auto& c : conns_)
        disconnect(c);
    conns_.clear();
    if (ds_) {
        ds_->removeEditor(this);
        fieldlabels::remove(ds_, this);
    }
    ds_ = ds;
    column_ = column;
    resolveColumn();
    newrow::watch(ds);
    if (ds) {
        conns_ << connect(ds, &Dataset::dataReset, this, [this] {
            resolveColumn();
            reload();
        });
        conns_ << connect(ds, &Dataset::currentRowChanged, this, &DataLink::reload);
        conns_ << connect(ds, &Dataset::stateChanged, this, &DataLink::reload);
        conns_ << connect(ds, &Dataset::deletingChanged, this, &DataLink::applyColour);
        conns_ << connect(ds, &Dataset::rowValuesChanged, this, [this](int row) {
            if (ds_ && row == ds_->row())
                reload();
        });
        conns_ << connect(ds, &Dataset::valueChanged, this, [this](int row, int col) {
            if (!ds_ || (row != ds_->row() && row != -1))
                return;
            if (col == col_)
                reload();
        });
        if (flush_)
            ds->addEditor(this, [this] { flushPending(); });
        // Messages about the column name it as this control's label does.
        fieldlabels::add(ds, this, [this](const QString& named, bool* visible) {
            if (!ds_ || col_ < 0 || ds_->columnIndex(named) != col_)
                return QString();
            *visible = ctl_->isVisible();
            return fieldlabel::shownLabel(ctl_);
        });
    }
    reload();
}

namespace {
// The control whose check has refused its text: while its message shows, and
// until the events of the change that ran the check are done (or the user types
// again), no check runs again. A box's focus changes would otherwise start the
// same check over and over.
QPointer<DataLink> g_refusing;
// The control whose pending text was last refused: selected when it gets the focus back.
QPointer<DataLink> g_refused;
// Open LeaveScopes.
int g_leaves = 0;

// The screen inside the main window, or the window, that shows `w`.
const QWidget* screenOf(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(p) || p->isWindow())
            return p;
    return nullptr;
}

// A button whose click acts (Save, Cancel, Close, Add ...), as opposed to a
// check box or a tab.
bool isCommandButton(const QWidget* w)
{
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w);
}
} // namespace

DataLink::LeaveScope::LeaveScope() { ++g_leaves; }
DataLink::LeaveScope::~LeaveScope() { --g_leaves; }

bool DataLink::leaving() { return g_leaves > 0; }

bool DataLink::leavesControl(const QFocusEvent* e)
{
    // Another window (a message, a menu, a popup) taking the focus leaves the
    // control current in its own window: its text is checked when it is really left.
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

void DataLink::focusLeft(const QFocusEvent* e)
{
    if (!pending_ || !leavesControl(e) || leaving() || !ctl_->isVisible())
        return;
    // The new focus is already set when the old control hears of it.
    const QWidget* now = QApplication::focusWidget();
    if (now && screenOf(now) != screenOf(ctl_))
        return;
    if (!(now && e->reason() == Qt::MouseFocusReason && isCommandButton(now))) {
        flushGuarded();
        return;
    }
    try {
        flushPending();
    } catch (...) {
        // Told by the button's action, or by the question of its leave, which
        // check it again.
        if (g_refusing == this)
            g_refusing = nullptr;
    }
}

bool DataLink::refusing() { return !g_refusing.isNull(); }

void DataLink::flushPending()
{
    if (!pending_)
        return;
    if (refusing() && !leaving())
        throw Abort(); // a refused value's message is up or was just shown: stop quietly
    try {
        flush_(); // throws when the text is not a valid value: the post stops
    } catch (const Abort&) {
        throw;
    } catch (...) {
        // Told once, by whoever catches it: a further write in the events of
        // the same change stops quietly.
        g_refused = this;
        refusedNow();
        throw;
    }
    pending_ = false;
    if (g_refused == this)
        g_refused = nullptr;
}

void DataLink::flushGuarded()
{
    if (!pending_)
        return;
    try {
        flushPending();
    } catch (const Abort&) {
    } catch (...) {
        refuse();
    }
}

void DataLink::refusedNow()
{
    g_refusing = this;
    QTimer::singleShot(0, this, [this] {
        if (g_refusing == this)
            g_refusing = nullptr;
    });
}

void DataLink::refuse()
{
    g_refused = this;
    g_refusing = this;
    reportCurrentException();
    backToRefused();
    // The message's own events are done: no check runs again until those of
    // this change are.
    refusedNow();
}

void DataLink::backToRefused()
{
    // Back to the control, the text kept and selected for correction.
    if (ctl_->isVisible()) {
        if (!ctl_->isActiveWindow())
            ctl_->activateWindow();
        ctl_->setFocus(Qt::OtherFocusReason);
        if (auto* le = qobject_cast<QLineEdit*>(ctl_))
            le->selectAll();
    }
}

void DataLink::focusRefused(const QWidget* screen)
{
    DataLink* link = g_refused;
    if (!link || !link->pending_ || !screen || !screen->isAncestorOf(link->ctl_) || !link->ctl_->isVisible())
        return;
    link->backToRefused();
}

void DataLink::setPending(bool p)
{
    pending_ = p;
    if (g_refused == this)
        g_refused = nullptr;
    if (p && g_refusing == this)
        g_refusing = nullptr; // the user acts on the refused text: check it again
}

bool DataLink::revertOnEscape(const QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape || !pending_ || !dataset())
        return false;
    if (ctl_->window()->property("escapeIsClose").toBool())
        return false;
    setPending(false);
    reload();
    return true;
}

void DataLink::writeOrThrow(const QVariant& v)
{
    if (!canEdit())
        return;
    ds_->setValue(column_, v);
}

void DataLink::resolveColumn()
{
    col_ = ds_ ? ds_->columnIndex(column_) : -1;
    const ColumnDef* cd = ds_ ? ds_->columnDef(column_) : nullptr;
    colReadOnly_ = cd && cd->readOnly;
}

bool DataLink::bound() const { return ds_ && ds_->isOpen() && col_ >= 0 && col_ < ds_->columnCount(); }

QVariant DataLink::value() const
{
    if (!bound())
        return QVariant();
    if (ds_->state() == Dataset::Search)
        return ds_->searchValue(column_);
    if (ds_->row() < 0)
        return QVariant();
    return ds_->value(col_);
}

bool DataLink::canEdit() const
{
    if (!bound() || readOnly_)
        return false;
    if (ds_->state() == Dataset::Search)
        return true;
    return ds_->canModify() && !colReadOnly_;
}

bool DataLink::startEdit()
{
    if (!canEdit())
        return false;
    if (ds_->state() == Dataset::Search || ds_->isEditing())
        return true;
    // Typing into an empty list under a row not saved yet saves that row first,
    // which reads this list again: the key that started it stays in the control.
    starting_ = true;
    const bool ok = guarded([this] { ds_->edit(); });
    starting_ = false;
    return ok && ds_ && ds_->isEditing();
}

bool DataLink::write(const QVariant& v)
{
    if (!canEdit())
        return false;
    const bool ok = guarded([&] { ds_->setValue(column_, v); });
    if (!ok)
        reload();
    return ok;
}

void DataLink::reload()
{
    if (pending_ && ds_ && (starting_ || ds_->isEditing() || ds_->state() == Dataset::Search)) {
        applyColour();
        return; // keep what is being typed
    }
    pending_ = false;
    loading_ = true;
    load_();
    loading_ = false;
    applyColour();
}

void DataLink::applyColour()
{
    const ColourScheme& cs = ColourScheme::instance();
    QColor c;
    if (ds_ && ds_->isOpen()) {
        if (ds_->deleting())
            c = cs.deleting();
        else if (ds_->state() == Dataset::Search)
            c = cs.searching();
        else if (ds_->state() == Dataset::Insert)
            c = cs.inserting();
        else if (ds_->state() == Dataset::Edit)
            c = cs.editing();
        else if (readOnly_ || !canEdit())
            c = cs.readOnly();
    }
    if (colourShown_ && c == shown_)
        return;
    shown_ = c;
    colourShown_ = true;
    QPalette pal = ctl_->palette();
    const QPalette base = ctl_->parentWidget() ? ctl_->parentWidget()->palette() : QPalette();
    const bool dark = c.isValid() && c.lightness() < 110;
    if (qobject_cast<QAbstractButton*>(ctl_)) {
        // A check box takes the colour behind it: its tick square keeps the
        // usual colours, so that ticked and unticked read as always.
        ctl_->setAutoFillBackground(c.isValid());
        const QPalette::ColorRole behind = ctl_->backgroundRole();
        pal.setColor(behind, c.isValid() ? c : base.color(behind));
        pal.setColor(QPalette::WindowText, dark ? QColor(Qt::white) : base.color(QPalette::WindowText));
        ctl_->setPalette(pal);
        return;
    }
    pal.setColor(QPalette::Base, c.isValid() ? c : base.color(QPalette::Base));
    if (dark)
        pal.setColor(QPalette::Text, Qt::white);
    else
        pal.setColor(QPalette::Text, base.color(QPalette::Text));
    ctl_->setPalette(pal);
}

bool DataLink::refusedLast() const { return g_refused == this; }
