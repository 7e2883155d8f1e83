#pragma once
// Data-aware controls: each shows one column of its dataset's current row and
// edits it in place (typing into a browsing row puts it into Edit). They take the
// colour of the dataset's state from the colour scheme, and in search mode their
// values become the search criteria.
//
//   auto* ed = new DbLineEdit(parent);
//   ed->setObjectName("edPropertyName");
//   ed->bind(DM1->qProperty, "PROPERTY_NAME");
#include "Dataset.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

// The binding of one control to one column; controls own one. A control is
// read-only while its dataset cannot be edited; make one read-only for good with
// link()->setReadOnly(true) (the enabled state is left to the screen).
class DataLink : public QObject {
    Q_OBJECT
public:
    // `load` shows the current value; `flush` writes typed text not yet written.
    DataLink(QWidget* control, std::function<void()> load, std::function<void()> flush = {});
    ~DataLink() override;

    void bind(Dataset* ds, const QString& column);
    Dataset* dataset() const { return ds_; }
    QString column() const { return column_; }
    bool bound() const;                 // open, with the column present

    QVariant value() const;             // the current value (or search criterion)
    bool loading() const { return loading_; }
    // Puts the dataset into Edit for typing; false (nothing changed) when it cannot.
    bool startEdit();
    // Writes a value (auto-edit), errors through the standard error box.
    bool write(const QVariant& v);
    bool canEdit() const;               // dataset open, editable or searching
    void reload();                      // shows the current value again
    void applyColour();
    void setReadOnly(bool ro) { readOnly_ = ro; applyColour(); }
    bool readOnly() const { return readOnly_; }
    // Writes a value; throws what the dataset throws.
    void writeOrThrow(const QVariant& v);
    // Typed text not yet written is pending. Moving on from the control to
    // another field (Tab, a click in another field) or Enter writes it: a value
    // refused there shows one message and the control keeps the focus with its
    // text (flushGuarded). Any other writing of it (before a post, a button's
    // action, a leave: flushPending through the row's flushEditors) throws the
    // refusal and does nothing else: its caller tells it once, or asks with it.
    // Until the user acts on a refused text no check runs again (see refusing()).
    void setPending(bool p);
    void flushPending();
    void flushGuarded();
    // Escape in a control with typing not yet written reverts the control's text;
    // true when it did (a further Escape goes on to the dialog or screen). A
    // window whose Escape is its Close (the property `escapeIsClose` set) takes
    // the Escape at once: Close writes the typing.
    bool revertOnEscape(const QKeyEvent* e);
    // A check's message is up, or was just shown and its events are not done.
    static bool refusing();
    // While one lives a leave is running (see Leaving.h): focus-outs write
    // nothing (the leave saves or asks for every row itself, and a focus moved
    // by bringing a screen to the front is not the person moving on).
    struct LeaveScope {
        LeaveScope();
        ~LeaveScope();
        LeaveScope(const LeaveScope&) = delete;
        LeaveScope& operator=(const LeaveScope&) = delete;
    };
    static bool leaving();
    // Whether a focus-out leaves the control (rather than its window losing focus).
    static bool leavesControl(const QFocusEvent* e);
    // The control lost the focus: the person moving on to another field of
    // its screen writes the typed text (flushGuarded). A press on a command
    // button writes it too, but a refusal there stays silent and the text
    // pending: the button's action saves the row (and tells why not), drops it
    // or asks. Nothing is written while its window loses the focus, another
    // screen comes to the front, its page or screen hides (the text is
    // written when its row is saved) or a leave runs.
    void focusLeft(const QFocusEvent* e);
    // The control whose text was refused last, where it is shown inside
    // `screen`, takes the focus with its text selected (a leave that went back).
    static void focusRefused(const QWidget* screen);
    bool pending() const { return pending_; }
    // This control's text is the one refused last (selected when the control gets the focus back).
    bool refusedLast() const;

private:
    QWidget* ctl_;
    QPointer<Dataset> ds_;
    QString column_;
    std::function<void()> load_, flush_;
    bool loading_ = false;
    bool readOnly_ = false;
    bool pending_ = false;
    QList<QMetaObject::Connection> conns_;
    // The column's index and settings, found when the dataset's columns are set
    // up rather than on every move.
    int col_ = -1;
    bool colReadOnly_ = false;
    void resolveColumn();
    void refusedNow(); // no check runs again until the events of this change are done
    void refuse(); // shows the current exception as the check's one message
    void backToRefused(); // the control takes the focus back, its text selected
    bool starting_ = false; // inside startEdit: what is typed stays through re-reads
    // The colour last given to the control; it changes only with the state.
    QColor shown_;
    bool colourShown_ = false;
};

// Upper case one character at a time, as the database's UPPER does: "ß" stays
// "ß" (never "SS"), so that the length is kept and searches agree with it.
QString UpperAsDatabase(const QString& text);

// What a person is told for typed text that is no date, the field named as the
// screen labels it (as amounts and whole numbers are).
QString notADateText(const QString& typed, const QString& label);

class DbLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbLineEdit(QWidget* parent = nullptr);
    void bind(Dataset* ds, const QString& column) { link_->bind(ds, column); }
    DataLink* link() const { return link_; }
    // Text typed is shown in upper case and stored so.
    void setUpperCase(bool on) { upper_ = on; }

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    DataLink* link_;
    bool upper_ = false;
    void load();
    void flush();
};

class DbMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DbMemo(QWidget* parent = nullptr);
    void bind(Dataset* ds, const QString& column) { link_->bind(ds, column); }
    DataLink* link() const { return link_; }

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    DataLink* link_;
    void load();
    void flush();
};

// A date box that can hold no date. What is typed stays as typed until the box
// is left (or Enter, or the row is saved): then "MM/dd/yyyy", "M/d/yyyy",
// "MMddyyyy" or "M/d/yy" is stored, an empty box stores null, and an impossible
// date is refused with one message, the text kept for correction. The button
// (or Alt+Down) drops down a calendar on the box's date, else on today.
class DbDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget* parent = nullptr);
    void bind(Dataset* ds, const QString& column) { link_->bind(ds, column); }
    DataLink* link() const { return link_; }
    bool isNull() const { return text().trimmed().isEmpty(); }
    // The date shown (invalid when the box is empty or holds no valid date).
    QDate value() const { return parse(text()); }
    QDate date() const { return value(); }
    // Shows a date (a null date empties the box) and writes it as a choice would.
    void setValue(const QDate& d);
    void setDate(const QDate& d) { setValue(d); }
    // The calendar of the box, created on first use.
    void showCalendar();
    QCalendarWidget* calendar() const { return calendar_; }
    // The calendar's first column (the locale's first day of the week unless set).
    void setFirstDayOfWeek(Qt::DayOfWeek day);
    // Reads typed text; an invalid date for text that is not a date.
    static QDate parse(const QString& text);

signals:
    void dateChanged(const QDate& date);

protected:
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    DataLink* link_;
    QPointer<QCalendarWidget> calendar_;
    Qt::DayOfWeek firstDay_ = Qt::DayOfWeek(0); // none set
    void load();
    void flush();
};

// A check box over a Y/N (or 1/0) column: the column's boolean texts from its
// settings, else "Y"/"N" for text columns and 1/0 for numbers.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget* parent = nullptr);
    void bind(Dataset* ds, const QString& column) { link_->bind(ds, column); }
    DataLink* link() const { return link_; }

private:
    DataLink* link_;
    void load();
};

// A drop-down over a lookup dataset bound to a column of the main dataset: it
// lists the lookup's description column, shows the entry whose key equals the
// column's value, and a choice writes the key (and the description column when
// the lookup link names one) into the main row.
class DbLookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget* parent = nullptr);
    // `lookup` serves `ds`.`column` (its key source link), or give the columns.
    void bind(Dataset* ds, const QString& column, Dataset* lookup, const QString& lookupKey = {},
              const QString& lookupDisplay = {});
    DataLink* link() const { return link_; }
    Dataset* lookup() const { return lookup_; }

private:
    DataLink* link_;
    QPointer<Dataset> lookup_;
    QString key_, display_;
    bool filling_ = false;
    void refill();
    void load();
    void chosen(int index);
};

// Shows a bitmap blob scaled into the box (aspect kept).
class DbImage : public QLabel {
    Q_OBJECT
public:
    explicit DbImage(QWidget* parent = nullptr);
    void bind(Dataset* ds, const QString& column) { link_->bind(ds, column); }
    DataLink* link() const { return link_; }
    QImage image() const { return image_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    DataLink* link_;
    QImage image_;
    void load();
    void showScaled();
};
