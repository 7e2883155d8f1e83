/*
 * Implements the data-aware controls, each pairing a Qt widget with a DataLink that calls the
 * control's load to show the column's value and, for text controls, its flush to write pending
 * typing. Text boxes mark typing pending and ask the link to put the dataset into Edit, reverting
 * the text when that is refused; Enter in a one-line box or leaving the box writes through the
 * link. Check box, lookup and calendar choices write at once instead, and a failed write shows the
 * stored value again. In search mode the values shown and written are criteria, not column values.
 */
#include "DbControls.h"

#include "Errors.h"
#include "FieldLabels.h"
#include "TextCap.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>

namespace {

// The length of the text column a control is bound to (not a blob); 0: none.
int columnLength(const DataLink* link)
{
    // Gives 0 with no dataset, a closed one or a column it lacks, and in Search, so criteria are
    // never capped.
    Dataset* ds = link->dataset();
    const int ci = ds && ds->isOpen() ? ds->columnIndex(link->column()) : -1;
    if (ci < 0 || ds->state() == Dataset::Search)
        return 0;
    const DatasetColumn& c = ds->column(ci);
    // Only a sized text column that is not a blob caps: a size-30 string column gives 30, a blob
    // or a number 0.
    return c.type == QMetaType::QString && !c.textBlob && c.size > 0 ? c.size : 0;
}

void capToColumn(QLineEdit* edit, const DataLink* link, textcap::Shape shape)
{
    // The lambdas read the link when called, not now, so they follow the dataset and column it is
    // bound to at that time.
    textcap::watch(
        edit, [link] { return columnLength(link); },
        [link] { return link->dataset() ? fieldlabels::of(*link->dataset(), link->column()) : QString(); },
        std::move(shape));
}

void capToColumn(QPlainTextEdit* memo, const DataLink* link)
{
    textcap::watch(memo, [link] { return columnLength(link); },
                   [link] { return link->dataset() ? fieldlabels::of(*link->dataset(), link->column()) : QString(); });
}

} // namespace

QString notADateText(const QString& typed, const QString& label)
{
    // With no label the field goes unnamed: typed 13/45/2024 with label Start gives '13/45/2024'
    // is not a valid date for 'Start'.
    if (label.isEmpty())
        return QStringLiteral("'%1' is not a valid date").arg(typed);
    return QStringLiteral("'%1' is not a valid date for '%2'").arg(typed, label);
}

QString UpperAsDatabase(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Walks code points, not UTF-16 units, so a character outside the basic plane is upper-cased
    // whole.
    for (const char32_t c : text.toUcs4())
        out += QChar::fromUcs4(QChar::toUpper(c)); // the simple mapping: one character for one
    return out;
}

// ======================= DbLineEdit =======================

DbLineEdit::DbLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // The link calls load to show the value and flush to write typing.
    link_ = new DataLink(this, [this] { load(); }, [this] { flush(); });
    // Upper case as typed, so that the length counted is that of what is stored.
    capToColumn(this, link_, [this](const QString& t) { return upper_ ? UpperAsDatabase(t) : t; });
    // textEdited fires only for the user's typing, not for setText, and the loading check skips
    // edits made while the link is showing a value.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (link_->loading())
            return;
        // Marked pending before startEdit so the re-reads that Edit triggers keep the typed text;
        // when Edit is refused the mark is undone and the stored value shown again, discarding the
        // keystroke.
        link_->setPending(true);
        if (!link_->startEdit()) {
            link_->setPending(false);
            link_->reload();
        }
    });
    // Enter writes the typing at once, with a refusal told and the text kept.
    connect(this, &QLineEdit::returnPressed, link_, &DataLink::flushGuarded);
}

void DbLineEdit::load()
{
    const QVariant v = link_->value();
    Dataset* ds = link_->dataset();
    QString t;
    // A null value or no dataset leaves the box empty.
    if (!v.isNull() && ds) {
        const int ci = ds->columnIndex(link_->column());
        // Decimal text of an exact numeric goes by the column's display format.
        if (ds->state() == Dataset::Search
            || (v.typeId() == QMetaType::QString && (ci < 0 || ds->column(ci).type == QMetaType::QString)))
            t = v.toString();
        else if (v.typeId() == QMetaType::QDate)
            t = v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        else if (ci >= 0 && ds->row() >= 0)
            t = ds->displayText(ds->row(), ci);
        else
            t = v.toString();
    }
    // Setting only when the text differs keeps the cursor and selection when a reload brings the
    // same value.
    if (text() != t)
        setText(t);
    // Each load re-reads whether the box may be edited, as that follows the dataset's state.
    setReadOnly(!link_->canEdit());
}

void DbLineEdit::flush()
{
    // Upper-cased again here, so what is stored matches the shown text even if it was set without
    // typing.
    const QString t = upper_ ? UpperAsDatabase(text()) : text();
    // Empty text stores null, not an empty string; a refusal propagates to the caller.
    link_->writeOrThrow(t.isEmpty() ? QVariant() : QVariant(t));
}

void DbLineEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // A new row's proposed value is selected on entry, so what is typed
    // replaces it (typing 1 over a proposed 1 gives 1, not 11).
    Dataset* ds = link_->dataset();
    // Refused text is selected whenever the box gets the focus back.
    if (link_->refusedLast())
        QTimer::singleShot(0, this, [this] {
            // The selection is deferred to the event loop so it runs after the handling of what
            // brought the focus, which could move the cursor; hasFocus and the flag are checked
            // again because either may have changed by then.
            if (hasFocus() && link_->refusedLast())
                selectAll();
        });
    else if (ds && ds->state() == Dataset::Insert && !link_->pending() && !text().isEmpty() && !isReadOnly())
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !link_->pending())
                selectAll();
        });
}

void DbLineEdit::focusOutEvent(QFocusEvent* e)
{
    // The link sees the focus-out before the base widget handles it.
    link_->focusLeft(e);
    QLineEdit::focusOutEvent(e);
}

void DbLineEdit::keyPressEvent(QKeyEvent* e)
{
    // An Escape that reverted typing goes no further; any other key is handled normally.
    if (link_->revertOnEscape(e))
        return;
    QLineEdit::keyPressEvent(e);
}

// ======================= DbMemo =======================

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    link_ = new DataLink(this, [this] { load(); }, [this] { flush(); });
    capToColumn(this, link_);
    // textChanged fires for programmatic text too, hence the loading check; it fires per
    // keystroke, so the pending check runs startEdit only on the first change.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (link_->loading() || link_->pending())
            return;
        link_->setPending(true);
        if (!link_->startEdit()) {
            link_->setPending(false);
            link_->reload();
        }
    });
}

void DbMemo::load()
{
    // A null value shows as an empty memo.
    const QString t = link_->value().toString();
    if (toPlainText() != t)
        setPlainText(t);
    setReadOnly(!link_->canEdit());
}

void DbMemo::flush()
{
    const QString t = toPlainText();
    // As in the line edit, empty text stores null and a refusal propagates.
    link_->writeOrThrow(t.isEmpty() ? QVariant() : QVariant(t));
}

void DbMemo::focusOutEvent(QFocusEvent* e)
{
    link_->focusLeft(e);
    QPlainTextEdit::focusOutEvent(e);
}

void DbMemo::keyPressEvent(QKeyEvent* e)
{
    if (link_->revertOnEscape(e))
        return;
    QPlainTextEdit::keyPressEvent(e);
}

// ======================= DbDateEdit =======================

namespace {

// The one display and storage form for dates in this control; parse also reads shorter forms.
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

// A small calendar leaf for the drop-down button.
QIcon calendarIcon()
{
    // Draws on a transparent 16 by 16 pixmap: an outlined white page, a filled band across its top
    // and rows of dots for days.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(70, 110, 180));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            p.drawPoint(x, y);
    return QIcon(pm);
}

} // namespace

DbDateEdit::DbDateEdit(QWidget* parent) : QLineEdit(parent)
{
    // Ten characters hold the longest accepted form, MM/dd/yyyy.
    setMaxLength(10);
    setPlaceholderText(QString());
    // The calendar button sits inside the box's right edge and opens showCalendar.
    QAction* drop = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    drop->setObjectName(QStringLiteral("actCalendar"));
    drop->setToolTip(QStringLiteral("Calendar"));
    connect(drop, &QAction::triggered, this, &DbDateEdit::showCalendar);
    link_ = new DataLink(this, [this] { load(); }, [this] { flush(); });
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (link_->loading() || !link_->dataset())
            return; // a grid's cell editor: the grid writes the value
        link_->setPending(true);
        if (!link_->startEdit()) {
            link_->setPending(false);
            link_->reload();
        }
    });
    connect(this, &QLineEdit::returnPressed, link_, &DataLink::flushGuarded);
}

QDate DbDateEdit::parse(const QString& text)
{
    const QString t = text.trimmed();
    // Digits alone are tried first, then separated parts: 03152024 and 3/15/2024 both read as 15
    // March 2024.
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    static const QRegularExpression parts(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = digits.match(t);
    if (!m.hasMatch())
        m = parts.match(t);
    // Text matching neither form gives an invalid date, as does an impossible one such as
    // 02/30/2024 from QDate.
    if (!m.hasMatch())
        return QDate();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 50 ? 2000 : 1900;
    return QDate(year, m.captured(1).toInt(), m.captured(2).toInt());
}

void DbDateEdit::setValue(const QDate& d)
{
    const QString t = d.isValid() ? d.toString(kDateFormat) : QString();
    // Pending typing is dropped, since the box now shows the set date instead.
    link_->setPending(false);
    if (text() != t)
        setText(t);
    // While loading, the date is only shown: no write and no dateChanged.
    if (link_->loading())
        return;
    // write handles its own errors, so a refused date does not stop dateChanged.
    link_->write(d.isValid() ? QVariant(d) : QVariant());
    emit dateChanged(d);
}

void DbDateEdit::load()
{
    const QVariant v = link_->value();
    QDate d;
    // A date-time keeps its date part, a string is read as typed text, and a null value gives an
    // empty box.
    if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (v.typeId() == QMetaType::QString)
        d = parse(v.toString());
    else if (!v.isNull())
        d = v.toDate();
    const QString t = d.isValid() ? d.toString(kDateFormat) : QString();
    if (text() != t)
        setText(t);
    // Each load re-reads whether the box may be edited.
    setReadOnly(!link_->canEdit());
}

void DbDateEdit::flush()
{
    const QString t = text().trimmed();
    if (t.isEmpty()) {
        // An empty box stores null and reports an invalid date.
        link_->writeOrThrow(QVariant());
        emit dateChanged(QDate());
        return;
    }
    const QDate d = parse(t);
    // An unreadable date throws with the field's screen label, leaving the typed text for
    // correction.
    if (!d.isValid())
        throw AppError(notADateText(
            t, link_->dataset() ? fieldlabels::of(*link_->dataset(), link_->column()) : QString()));
    link_->writeOrThrow(d);
    // The stored date in its usual form (the value's reload keeps typed text).
    setText(d.toString(kDateFormat));
    emit dateChanged(d);
}

void DbDateEdit::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    // Kept so a calendar created later starts with it.
    firstDay_ = day;
    if (calendar_)
        calendar_->setFirstDayOfWeek(day);
}

void DbDateEdit::showCalendar()
{
    // No calendar for a box that cannot be edited.
    if (isReadOnly() || !isEnabled())
        return;
    if (!calendar_) {
        // Created once and parented to the box; the QPointer forgets it if it is deleted.
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(QStringLiteral("calendar"));
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setGridVisible(true);
        if (firstDay_ != Qt::DayOfWeek(0))
            calendar_->setFirstDayOfWeek(firstDay_);
        // A clicked day closes the popup and writes like setValue, any error told by guarded, then
        // the focus returns to the box.
        connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            calendar_->hide();
            guarded([&] {
                link_->setPending(false);
                setValue(d);
            });
            setFocus(Qt::PopupFocusReason);
        });
        // Activation, such as Enter on a day, is forwarded to clicked so both take the same path.
        connect(calendar_, &QCalendarWidget::activated, calendar_, &QCalendarWidget::clicked);
    }
    // An empty box (or one being corrected) opens on today's month.
    const QDate shown = value();
    calendar_->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    calendar_->adjustSize();
    // Placed just under the box; when that passes the screen's bottom it goes above the box,
    // ending one pixel over its top edge.
    QRect r(mapToGlobal(QPoint(0, height())), calendar_->sizeHint());
    if (const QScreen* sc = screen()) {
        const QRect avail = sc->availableGeometry();
        if (r.bottom() > avail.bottom())
            r.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
        if (r.right() > avail.right())
            r.moveRight(avail.right());
        // Then clamped to the screen's right, left and top edges of the available area.
        r.moveLeft(std::max(r.left(), avail.left()));
        r.moveTop(std::max(r.top(), avail.top()));
    }
    calendar_->setGeometry(r);
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void DbDateEdit::focusOutEvent(QFocusEvent* e)
{
    link_->focusLeft(e);
    QLineEdit::focusOutEvent(e);
}

void DbDateEdit::keyPressEvent(QKeyEvent* e)
{
    // Alt+Down or F4 opens the calendar instead of reaching the line edit.
    if ((e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) || e->key() == Qt::Key_F4) {
        showCalendar();
        return;
    }
    if (link_->revertOnEscape(e))
        return;
    QLineEdit::keyPressEvent(e);
}

// ======================= DbCheckBox =======================

DbCheckBox::DbCheckBox(QWidget* parent) : QCheckBox(parent)
{
    // No flush callback: a click writes at once, so nothing is ever pending.
    link_ = new DataLink(this, [this] { load(); });
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        Dataset* ds = link_->dataset();
        // Without a dataset or editing rights the toggle is undone by showing the stored value.
        if (!ds || !link_->canEdit()) {
            link_->reload();
            return;
        }
        if (ds->state() == Dataset::Search) {
            const ColumnDef* cd = ds->columnDef(link_->column());
            // In search mode the criterion is the column's own true or false text when it has one,
            // else Y or N.
            const QString t = cd && !cd->boolTrue.isEmpty() ? (on ? cd->boolTrue : cd->boolFalse)
                                                             : (on ? QStringLiteral("Y") : QStringLiteral("N"));
            link_->write(t);
            return;
        }
        // A refused value shows the stored one again, undoing the toggle.
        if (!guarded([&] { ds->setBool(link_->column(), on); }))
            link_->reload();
    });
}

void DbCheckBox::load()
{
    Dataset* ds = link_->dataset();
    bool on = false;
    // Unbound, or with no current row, the box shows unchecked.
    if (link_->bound() && ds->row() >= 0 && ds->state() != Dataset::Search)
        on = ds->asBool(link_->column());
    else if (link_->bound() && ds->state() == Dataset::Search) {
        const QString t = link_->value().toString();
        const ColumnDef* cd = ds->columnDef(link_->column());
        // A criterion counts as checked when it equals the column's true text, or, when it has
        // none, Y or 1.
        on = cd && !cd->boolTrue.isEmpty() ? t == cd->boolTrue : (t == QLatin1String("Y") || t == QLatin1String("1"));
    }
    setChecked(on);
}

// ======================= DbLookupCombo =======================

DbLookupCombo::DbLookupCombo(QWidget* parent) : QComboBox(parent)
{
    link_ = new DataLink(this, [this] { load(); });
    // activated fires only for the user's choice, not for setCurrentIndex in load.
    connect(this, &QComboBox::activated, this, &DbLookupCombo::chosen);
}

void DbLookupCombo::bind(Dataset* ds, const QString& column, Dataset* lookup, const QString& lookupKey,
                         const QString& lookupDisplay)
{
    if (lookup_)
        disconnect(lookup_, nullptr, this, nullptr);
    lookup_ = lookup;
    // Empty key or display names fall back to the lookup's own key and description columns.
    key_ = lookupKey.isEmpty() && lookup ? lookup->lookupKeyColumn() : lookupKey;
    display_ = lookupDisplay.isEmpty() && lookup ? lookup->lookupDescriptionColumn() : lookupDisplay;
    if (lookup) {
        // Any change to the lookup's rows rebuilds the list and selects the entry again.
        connect(lookup, &Dataset::dataReset, this, [this] { refill(); load(); });
        connect(lookup, &Dataset::rowInserted, this, [this] { refill(); load(); });
        connect(lookup, &Dataset::rowRemoved, this, [this] { refill(); load(); });
        connect(lookup, &Dataset::rowValuesChanged, this, [this] { refill(); load(); });
    }
    // The list is filled before the binding, so the link's first load can find the entry.
    refill();
    link_->bind(ds, column);
}

void DbLookupCombo::refill()
{
    // While filling_ is set load does nothing, so the list is selected only once it is complete.
    filling_ = true;
    clear();
    if (lookup_ && lookup_->isOpen()) {
        const int kc = lookup_->columnIndex(key_);
        int dc = lookup_->columnIndex(display_);
        // Without a display column the key itself is listed.
        if (dc < 0)
            dc = kc;
        for (int r = 0; r < lookup_->recordCount(); ++r)
            addItem(lookup_->displayText(r, dc), lookup_->rowValue(r, kc));
    }
    filling_ = false;
}

void DbLookupCombo::load()
{
    if (filling_)
        return;
    const QVariant v = link_->value();
    int idx = -1;
    if (!v.isNull())
        for (int i = 0; i < count(); ++i) {
            const QVariant k = itemData(i);
            // Keys compare as text, so an integer 5 matches the key "5"; no match leaves the combo
            // blank at -1.
            if (!k.isNull() && k.toString() == v.toString()) {
                idx = i;
                break;
            }
        }
    setCurrentIndex(idx);
}

void DbLookupCombo::chosen(int index)
{
    Dataset* ds = link_->dataset();
    // A cleared index or an unbound combo changes nothing.
    if (!ds || index < 0 || !lookup_)
        return;
    if (!link_->canEdit()) {
        load(); // a read-only binding shows the row's value again
        return;
    }
    if (ds->state() == Dataset::Search) {
        // In search mode the chosen key becomes the criterion.
        link_->write(itemData(index));
        return;
    }
    const bool ok = guarded([&] {
        // When the lookup is this dataset's key source it writes the choice itself; otherwise only
        // the key goes into the column.
        if (lookup_->keySource() == ds)
            lookup_->chooseLookupRow(index);
        else
            ds->setValue(link_->column(), itemData(index));
    });
    if (!ok)
        load();
}

// ======================= DbImage =======================

DbImage::DbImage(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // An explicit minimum keeps the label's minimum from following the shown pixmap, so the box
    // can shrink and the image scale down.
    setMinimumSize(1, 1);
    link_ = new DataLink(this, [this] { load(); });
}

void DbImage::load()
{
    const QVariant v = link_->value();
    image_ = QImage();
    // Only byte arrays are decoded; other values or undecodable bytes leave the image null and the
    // box empty.
    if (v.typeId() == QMetaType::QByteArray)
        image_.loadFromData(v.toByteArray());
    showScaled();
}

void DbImage::showScaled()
{
    if (image_.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    // Scaled from the kept original each time, so repeated resizes do not lose quality.
    setPixmap(QPixmap::fromImage(image_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void DbImage::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    // Rescaled on every resize so the image follows the box.
    showScaled();
}
