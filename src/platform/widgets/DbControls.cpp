#include "DbControls.h"

#include "ColourScheme.h"
#include "Errors.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>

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
    if (ds_)
        ds_->removeEditor(this);
}

void DataLink::bind(Dataset* ds, const QString& column)
{
    for (const auto& c : conns_)
        disconnect(c);
    conns_.clear();
    if (ds_)
        ds_->removeEditor(this);
    ds_ = ds;
    column_ = column;
    resolveColumn();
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
    }
    reload();
}

void DataLink::flushPending()
{
    if (!pending_)
        return;
    flush_(); // throws when the text is not a valid value: the post stops
    pending_ = false;
}

void DataLink::flushGuarded()
{
    if (pending_)
        guarded([this] { flushPending(); });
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
    return guarded([this] { ds_->edit(); }) && (ds_->isEditing());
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
    if (pending_ && ds_ && (ds_->isEditing() || ds_->state() == Dataset::Search)) {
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
    pal.setColor(QPalette::Base, c.isValid() ? c : base.color(QPalette::Base));
    if (c.isValid() && c.lightness() < 110)
        pal.setColor(QPalette::Text, Qt::white);
    else
        pal.setColor(QPalette::Text, base.color(QPalette::Text));
    ctl_->setPalette(pal);
}

QString UpperAsDatabase(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        out += QChar::fromUcs4(QChar::toUpper(c)); // the simple mapping: one character for one
    return out;
}

// ======================= DbLineEdit =======================

DbLineEdit::DbLineEdit(QWidget* parent) : QLineEdit(parent)
{
    link_ = new DataLink(this, [this] { load(); }, [this] { flush(); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (link_->loading())
            return;
        if (upper_ && t != UpperAsDatabase(t)) {
            const int pos = cursorPosition();
            setText(UpperAsDatabase(t));
            setCursorPosition(pos);
        }
        link_->setPending(true);
        if (!link_->startEdit()) {
            link_->setPending(false);
            link_->reload();
        }
    });
    connect(this, &QLineEdit::returnPressed, link_, &DataLink::flushGuarded);
}

void DbLineEdit::load()
{
    const QVariant v = link_->value();
    Dataset* ds = link_->dataset();
    QString t;
    if (!v.isNull() && ds) {
        const int ci = ds->columnIndex(link_->column());
        if (ds->state() == Dataset::Search || v.typeId() == QMetaType::QString)
            t = v.toString();
        else if (v.typeId() == QMetaType::QDate)
            t = v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        else if (ci >= 0 && ds->row() >= 0)
            t = ds->displayText(ds->row(), ci);
        else
            t = v.toString();
    }
    if (text() != t)
        setText(t);
    setReadOnly(!link_->canEdit());
    const int ci = ds && ds->isOpen() ? ds->columnIndex(link_->column()) : -1;
    if (ci >= 0 && ds->column(ci).type == QMetaType::QString && ds->column(ci).size > 0)
        setMaxLength(ds->column(ci).size);
}

void DbLineEdit::flush()
{
    const QString t = upper_ ? UpperAsDatabase(text()) : text();
    link_->writeOrThrow(t.isEmpty() ? QVariant() : QVariant(t));
}

void DbLineEdit::focusOutEvent(QFocusEvent* e)
{
    link_->flushGuarded();
    QLineEdit::focusOutEvent(e);
}

void DbLineEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && link_->pending() && link_->dataset()) {
        link_->setPending(false);
        link_->reload();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ======================= DbMemo =======================

DbMemo::DbMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    link_ = new DataLink(this, [this] { load(); }, [this] { flush(); });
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
    const QString t = link_->value().toString();
    if (toPlainText() != t)
        setPlainText(t);
    setReadOnly(!link_->canEdit());
}

void DbMemo::flush()
{
    const QString t = toPlainText();
    link_->writeOrThrow(t.isEmpty() ? QVariant() : QVariant(t));
}

void DbMemo::focusOutEvent(QFocusEvent* e)
{
    link_->flushGuarded();
    QPlainTextEdit::focusOutEvent(e);
}

// ======================= DbDateEdit =======================

DbDateEdit::DbDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    setMinimumDate(QDate(1752, 9, 14));
    setSpecialValueText(QStringLiteral(" "));
    setDate(minimumDate());
    link_ = new DataLink(this, [this] { load(); });
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate&) {
        if (link_->loading())
            return;
        link_->write(value().isValid() ? QVariant(value()) : QVariant());
    });
}

void DbDateEdit::setValue(const QDate& d) { setDate(d.isValid() ? d : minimumDate()); }

void DbDateEdit::load()
{
    const QVariant v = link_->value();
    QDate d;
    if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    else if (!v.isNull())
        d = v.toDate();
    setValue(d);
    setReadOnly(!link_->canEdit());
}

void DbDateEdit::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) && !isReadOnly()
        && (lineEdit()->selectedText() == lineEdit()->text() || isNull())) {
        setValue(QDate());
        return;
    }
    if (isNull() && !isReadOnly() && !e->text().isEmpty() && e->text()[0].isDigit())
        setDate(QDate::currentDate()); // typing into an empty box starts from today
    QDateEdit::keyPressEvent(e);
}

// ======================= DbCheckBox =======================

DbCheckBox::DbCheckBox(QWidget* parent) : QCheckBox(parent)
{
    link_ = new DataLink(this, [this] { load(); });
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        Dataset* ds = link_->dataset();
        if (!ds || !link_->canEdit()) {
            link_->reload();
            return;
        }
        if (ds->state() == Dataset::Search) {
            const ColumnDef* cd = ds->columnDef(link_->column());
            const QString t = cd && !cd->boolTrue.isEmpty() ? (on ? cd->boolTrue : cd->boolFalse)
                                                             : (on ? QStringLiteral("Y") : QStringLiteral("N"));
            link_->write(t);
            return;
        }
        if (!guarded([&] { ds->setBool(link_->column(), on); }))
            link_->reload();
    });
}

void DbCheckBox::load()
{
    Dataset* ds = link_->dataset();
    bool on = false;
    if (link_->bound() && ds->row() >= 0 && ds->state() != Dataset::Search)
        on = ds->asBool(link_->column());
    else if (link_->bound() && ds->state() == Dataset::Search) {
        const QString t = link_->value().toString();
        const ColumnDef* cd = ds->columnDef(link_->column());
        on = cd && !cd->boolTrue.isEmpty() ? t == cd->boolTrue : (t == QLatin1String("Y") || t == QLatin1String("1"));
    }
    setChecked(on);
}

// ======================= DbLookupCombo =======================

DbLookupCombo::DbLookupCombo(QWidget* parent) : QComboBox(parent)
{
    link_ = new DataLink(this, [this] { load(); });
    connect(this, &QComboBox::activated, this, &DbLookupCombo::chosen);
}

void DbLookupCombo::bind(Dataset* ds, const QString& column, Dataset* lookup, const QString& lookupKey,
                         const QString& lookupDisplay)
{
    if (lookup_)
        disconnect(lookup_, nullptr, this, nullptr);
    lookup_ = lookup;
    key_ = lookupKey.isEmpty() && lookup ? lookup->lookupKeyColumn() : lookupKey;
    display_ = lookupDisplay.isEmpty() && lookup ? lookup->lookupDescriptionColumn() : lookupDisplay;
    if (lookup) {
        connect(lookup, &Dataset::dataReset, this, [this] { refill(); load(); });
        connect(lookup, &Dataset::rowInserted, this, [this] { refill(); load(); });
        connect(lookup, &Dataset::rowRemoved, this, [this] { refill(); load(); });
        connect(lookup, &Dataset::rowValuesChanged, this, [this] { refill(); load(); });
    }
    refill();
    link_->bind(ds, column);
}

void DbLookupCombo::refill()
{
    filling_ = true;
    clear();
    if (lookup_ && lookup_->isOpen()) {
        const int kc = lookup_->columnIndex(key_);
        int dc = lookup_->columnIndex(display_);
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
    if (!ds || index < 0 || !lookup_)
        return;
    if (!link_->canEdit()) {
        load(); // a read-only binding shows the row's value again
        return;
    }
    if (ds->state() == Dataset::Search) {
        link_->write(itemData(index));
        return;
    }
    const bool ok = guarded([&] {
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
    setMinimumSize(1, 1);
    link_ = new DataLink(this, [this] { load(); });
}

void DbImage::load()
{
    const QVariant v = link_->value();
    image_ = QImage();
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
    setPixmap(QPixmap::fromImage(image_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void DbImage::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    showScaled();
}
