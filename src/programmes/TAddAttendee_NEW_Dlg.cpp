/*
 * Builds the attendee dialog and joins it to the EditingDialog steps: the three buttons are
 * registered as save-and-stay, save-and-close and discard, and saveStep, hasTyping and revertField
 * supply what those steps need. shown_ is the snapshot of every box and the title key, taken when
 * the dialog is shown and after each save. Comparing texts() with it tells whether there is
 * typing, and revertField restores from it. Callers set the public keys and fields before
 * ShowModal, which reads them.
 */
#include "TAddAttendee_NEW_Dlg.h"

#include "MdiHost.h"
#include "ModalRunner.h"
#include "TLcComboBox.h"
#include "TextCap.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The attendee's state column.
constexpr int kStateLength = 25;

// A box of `maxLength` characters at most (0: its length is kept by a cap of its own).
QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

} // namespace

TAddAttendee_NEW_Dlg::TAddAttendee_NEW_Dlg(QWidget* parent)
    : EditingDialog(parent ? parent : mainWindowWidget(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("AddAttendee_NEW_Dlg"));
    setWindowTitle(QStringLiteral("Add an Attendee"));
    edFirstName = lineEdit(this, "edFirstName", 50);
    edLastName = lineEdit(this, "edLastName", 50);
    edPropName = lineEdit(this, "edPropName", 50);
    edAddress = lineEdit(this, "edAddress", 50);
    edCity = lineEdit(this, "edCity", 50);
    edState = lineEdit(this, "edState", 0);
    edZip = lineEdit(this, "edZip", 25);
    edPhone = lineEdit(this, "edPhone", 50);
    edComment = lineEdit(this, "edComment", 50);
    edEmail = lineEdit(this, "edEmail", 100);
    // The state is typed in upper case: the box shows the form its column
    // keeps (a letter may grow: "ß" is "SS"), and its length is counted in it.
    textcap::watch(
        edState, [] { return kStateLength; }, [] { return QStringLiteral("State"); },
        [](const QString& t) { return t.toUpper(); });
    cbxTitle = new TLcComboBox(this);
    cbxTitle->setObjectName(QStringLiteral("cbxTitle"));
    cbxTitle->setMinimumWidth(200);

    auto* g = new QGridLayout;
    int r = 0;
    // Each call adds one labelled row and advances r, so the order of the calls below is the order
    // on screen.
    const auto row = [&](const QString& text, QWidget* w) {
        g->addWidget(new QLabel(text, this), r, 0);
        g->addWidget(w, r++, 1);
    };
    row(QStringLiteral("First Name"), edFirstName);
    row(QStringLiteral("Last Name"), edLastName);
    row(QStringLiteral("Attendee Title"), cbxTitle);
    row(QStringLiteral("Property name"), edPropName);
    row(QStringLiteral("Address"), edAddress);
    row(QStringLiteral("City"), edCity);
    row(QStringLiteral("State"), edState);
    row(QStringLiteral("Zip"), edZip);
    row(QStringLiteral("Phone"), edPhone);
    row(QStringLiteral("Email"), edEmail);
    row(QStringLiteral("Comment"), edComment);
    g->setColumnMinimumWidth(1, 320);

    btnAdd = new QPushButton(QStringLiteral("Add Attendee"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAddClose = new QPushButton(QStringLiteral("Add Attendee and Close Window"), this);
    btnAddClose->setObjectName(QStringLiteral("btnAddClose"));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // No button becomes default on focus, so Enter presses only the one marked default: Add in add
    // mode, the accept button in edit mode.
    for (QPushButton* b : {btnAdd, btnAddClose, btnCancel})
        b->setAutoDefault(false);
    btnAdd->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnAddClose);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(g);
    lay->addLayout(buttons);

    setSaveAndStayButton(btnAdd);
    setSaveButton(btnAddClose);
    setDiscardButton(btnCancel);
}

void TAddAttendee_NEW_Dlg::setFields(const AttendeeFields& a)
{
    edFirstName->setText(a.firstName);
    edLastName->setText(a.lastName);
    edPropName->setText(a.propertyName);
    edAddress->setText(a.address);
    edCity->setText(a.city);
    edState->setText(a.state);
    edZip->setText(a.zip);
    edPhone->setText(a.phone);
    edComment->setText(a.comment);
    edEmail->setText(a.email);
}

AttendeeFields TAddAttendee_NEW_Dlg::fields() const
{
    AttendeeFields a;
    a.firstName = edFirstName->text();
    a.lastName = edLastName->text();
    a.propertyName = edPropName->text();
    a.address = edAddress->text();
    a.city = edCity->text();
    a.state = edState->text();
    a.zip = edZip->text();
    a.phone = edPhone->text();
    a.comment = edComment->text();
    a.email = edEmail->text();
    a.titleId = cbxTitle->Key();
    return a;
}

int TAddAttendee_NEW_Dlg::ShowModal()
{
    // Titles are filled on each show, before the key is set, so SetKey has entries to match.
    attendees::fillTitles(cbxTitle, false);
    // A key no title has leaves the first title selected.
    cbxTitle->SetKey(TitleID);
    if (cbxTitle->currentIndex() < 0 && cbxTitle->count() > 0)
        cbxTitle->setCurrentIndex(0);
    // In edit mode only the accept button remains, and it becomes the default so that Enter
    // accepts.
    if (EditMode) {
        setWindowTitle(QStringLiteral("Edit an Attendee"));
        btnAdd->hide();
        btnAdd->setDefault(false);
        btnAddClose->setText(QStringLiteral("Accept change(s)"));
        btnAddClose->setDefault(true);
    }
    adjustSize();
    centreOnMainWindow(*this);
    // Taken after the title selection is settled, so a dialog closed untouched reports no typing.
    shown_ = texts();
    return execModal(*this);
}

QStringList TAddAttendee_NEW_Dlg::texts() const
{
    const AttendeeFields a = fields();
    // revertField relies on this order: the ten boxes by index, then the title key as text at
    // index 10.
    return {a.firstName, a.lastName, a.propertyName, a.address, a.city, a.state,
            a.zip,       a.phone,    a.comment,      a.email,   QString::number(a.titleId)};
}

bool TAddAttendee_NEW_Dlg::hasTyping() const { return texts() != shown_; }

void TAddAttendee_NEW_Dlg::saveStep()
{
    // Edit updates attendee AttendeeID; add inserts into class ClassID and leaves the texts in
    // place for the next person.
    if (EditMode)
        attendees::update(AttendeeID, fields());
    else
        attendees::insert(ClassID, fields(), 0, 0);
    // The stored texts become what Escape goes back to, and hasTyping turns false.
    shown_ = texts();
    if (afterSave)
        afterSave();
}

bool TAddAttendee_NEW_Dlg::revertField(QWidget* field)
{
    // In the order of texts().
    const QList<QLineEdit*> edits = {edFirstName, edLastName, edPropName, edAddress, edCity,
                                     edState,     edZip,      edPhone,    edComment, edEmail};
    for (int i = 0; i < edits.size(); ++i)
        if (edits[i] == field) {
            // false: the box already shows its snapshot, so there is nothing to put back.
            if (edits[i]->text() == shown_.value(i))
                return false;
            edits[i]->setText(shown_.value(i));
            return true;
        }
    // The title's snapshot sits after the ten boxes; a title changed from key 3 to 5 is set back
    // to 3.
    const QString title = shown_.value(edits.size());
    if (field == cbxTitle && QString::number(cbxTitle->Key()) != title) {
        cbxTitle->SetKey(title.toInt());
        return true;
    }
    return false;
}
