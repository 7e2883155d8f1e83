#pragma once
// "Add an Attendee" / "Edit an Attendee": one attendee of a class typed in by
// hand, or the texts of an existing one changed. Adding keeps the texts, so a
// second person of the same property needs only the names changed.
//
//   TAddAttendee_NEW_Dlg d;
//   d.ClassID = ...; d.EditMode = ...; d.AttendeeID = ...; d.TitleID = ...;
//   d.setFields(...);          // edit mode and duplicates
//   d.afterSave = ...;         // the caller's lists read again
//   d.ShowModal();
#include "AttendeeKit.h"

#include "Leaving.h"

#include <QStringList>
#include <functional>

class QLineEdit;
class QPushButton;
class TLcComboBox;

class TAddAttendee_NEW_Dlg : public EditingDialog {
    Q_OBJECT
public:
    explicit TAddAttendee_NEW_Dlg(QWidget* parent = nullptr);

    int ClassID = 0;
    bool EditMode = false;
    int AttendeeID = 0;
    int TitleID = 0;
    // Runs after each insert or update.
    std::function<void()> afterSave;

    QLineEdit* edFirstName = nullptr;
    QLineEdit* edLastName = nullptr;
    QLineEdit* edPropName = nullptr;
    QLineEdit* edAddress = nullptr;
    QLineEdit* edCity = nullptr;
    QLineEdit* edState = nullptr;
    QLineEdit* edZip = nullptr;
    QLineEdit* edPhone = nullptr;
    QLineEdit* edComment = nullptr;
    QLineEdit* edEmail = nullptr;
    TLcComboBox* cbxTitle = nullptr;
    QPushButton* btnAdd = nullptr;      // "Add Attendee"
    QPushButton* btnAddClose = nullptr; // "Add Attendee and Close Window" / "Accept change(s)"
    QPushButton* btnCancel = nullptr;

    void setFields(const AttendeeFields& a);
    AttendeeFields fields() const;
    // Caption, buttons and title as the mode and keys give them; then modal.
    int ShowModal();

    bool hasTyping() const override;

protected:
    // "Add Attendee" (the dialog stays with the texts), "Add Attendee and Close
    // Window" / "Accept change(s)"; Cancel drops the texts.
    void saveStep() override;
    // Escape in a field with typing puts back what it showed when opened or last stored.
    bool revertField(QWidget* field) override;

private:
    QStringList shown_; // the texts as last shown or stored
    QStringList texts() const;
};
