#pragma once
// One rule for every way out of a screen, a dialog or the program.
//
// - A button does what its caption says: Save saves (refused: the reason, and
//   the person stays); Cancel and "Don't Save" drop what was typed since the
//   last save, without asking, whatever the fields hold; Close leaves under the
//   rule below.
// - Any other way out (Close, a re-read, a page change, the end of the program)
//   saves what is typed. Where the save is refused, the screen comes to the
//   front and asks, with the reason, "Discard the changes?": Yes drops the
//   typing and the leaving goes on, No (the default, so Enter keeps the typing)
//   goes back to the screen with what was typed.
// - A value refused during a leave is told only by that question: the field
//   shows no message of its own and does not take the focus back.
// - Escape in a field with typing reverts that field; a further Escape, or one
//   with nothing typed in the field, is the dialog's discard button where it
//   has one (asking first when it would drop typing), else Close. The close box
//   is Escape. A dialog whose Escape is its Close says so (setEscapeIsClose).
// - Ending the program asks each open window to leave by its own rule, the
//   topmost modal dialog first, then the screens from the front.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantList>

#include <functional>

class Dataset;
class QAbstractButton;
class QWidget;

namespace leaving {

// The datasets that the controls, grids and bars inside `screen` are bound to,
// masters before their details; without those shown inside `apartFrom`.
QList<Dataset*> shownBy(const QWidget* screen, const QWidget* apartFrom = nullptr);

// Saves the row being typed of each dataset, masters first; true when all were
// saved or the person chose to discard them, false to stay. A refusal brings
// `screen` (by default the screen that shows the row) to the front and asks
// there, with the reason.
bool saveOrAsk(const QList<Dataset*>& datasets, QWidget* screen = nullptr);
bool saveOrAsk(QWidget* screen);

// The question after a refused save: the reason, then "Discard the changes?".
// True = discard. No is the default answer.
bool askDiscard(const QString& reason);

// Brings a window to the front: a screen inside the main window becomes its
// active screen, a window is raised and activated.
void bringToFront(QWidget* w);

// How a screen or window leaves, in steps the rule runs in order when it is
// closed (its Close button, its close box) and, for `leave` alone, when the
// program ends.
struct Steps {
    // Saves or asks; false to stay. By default the rows the window shows.
    std::function<bool()> leave;
    // The window's own closing work (closing its queries); throws to stay.
    std::function<void()> closing;
    // Once it goes (the welcome panel shown again, the program's end told).
    std::function<void()> closed;
};
// Gives `window` its steps (replacing any it had).
void leaveBy(QWidget* window, Steps steps);

// A window that cannot go at once (its work stops at its next step) says so
// when asked to leave; the end of the program then goes on once it has closed.
void goesWhenStopped(QWidget* window);

// Ending the program: every open window leaves by its own rule, the topmost
// modal dialog first, then the screens from the front and the windows other
// than `mainWindow`, then `mainWindow`'s own controls. False when one of them
// stays (or goes only once its work has stopped: the end goes on then).
bool leaveEveryWindow(QWidget* mainWindow);

} // namespace leaving

// A dialog that edits rows. Its buttons are named by what they do
// (setSaveButton, setSaveAndStayButton, setDiscardButton, setCloseButton);
// Escape and the close box come to reject(). The dialog opens with the cursor
// in its first field.
class EditingDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditingDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~EditingDialog() override;

    // The save step, then closes (Accepted); refused: the reason, and it stays.
    void save();
    // The save step; the dialog stays open either way (refused: the reason).
    void saveAndStay();
    // Drops what was typed since the last save, without asking; closes (Rejected).
    void discard();
    // Close: the save step, or "Discard the changes?" when it is refused (Accepted).
    void leave();
    // Escape and the close box: Close where the dialog says so, else the
    // discard button where it has one (asking first when typing would be
    // dropped), else Close.
    void reject() override;
    // Ending the program: through the save step when something was typed, else
    // through the discard button (or Close without one); a refused save comes
    // to the front with its reason and asks. False to stay.
    bool leaveForExit();
    void setVisible(bool visible) override;

    // Something was typed (or chosen) since the dialog opened or last saved.
    virtual bool hasTyping() const;
    bool hasDiscardButton() const { return !discardButton_.isNull(); }

protected:
    void setSaveButton(QAbstractButton* button);
    void setSaveAndStayButton(QAbstractButton* button);
    void setDiscardButton(QAbstractButton* button);
    void setCloseButton(QAbstractButton* button);
    // Escape, the close box and Alt+F4 are Close, even with a discard button.
    void setEscapeIsClose();
    // A dataset the dialog edits that none of its controls shows.
    void alsoHolds(Dataset* ds);
    // The datasets the dialog edits, masters before their details.
    QList<Dataset*> held() const;

    // The dialog's own save step; throws when refused. By default every held row
    // being typed is saved, masters first.
    virtual void saveStep();
    // Drops the typing of every held row, details first.
    virtual void discardStep();
    // Work after the save or discard and before the dialog closes (closing its
    // queries); may throw to stay.
    virtual void leaveScreen() {}
    // Escape in `field`, a field of the dialog's own that no dataset binds:
    // reverts what was typed into it and returns true; false when nothing was.
    virtual bool revertField(QWidget* field);
    // What is shown now counts as saved (after a save that keeps the dialog open).
    void markSaved();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QAbstractButton> discardButton_;
    QList<QPointer<Dataset>> extra_;
    // Each held row as it was when the dialog opened or last saved.
    struct Mark {
        int state = 0;
        int row = -1;
        QVariantList values;
    };
    QHash<const Dataset*, Mark> marks_;
    bool shown_ = false;
    bool leaving_ = false;
    bool escapeIsClose_ = false;

    bool typedInto(const Dataset* ds) const;
    // The save step, its refusal told; false when refused.
    bool saveOrTell();
    // The save step, or on a refusal "Discard the changes?" (Yes drops the
    // typing); false to stay.
    bool saveOrAskDiscard();
    void finish(int result);
};
