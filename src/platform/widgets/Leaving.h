#pragma once
// One rule for every way out of a screen, a dialog or the program.
//
// - A button does what its caption says: Save saves (refused: the reason, and
//   the person stays); Cancel and "Don't Save" drop what was typed since the
//   last save, without asking; Close leaves under the rule below.
// - Any other way out (Close, a re-read, a page change, the end of the program)
//   saves what is typed. Where the save is refused, the screen comes to the
//   front and asks, with the reason, "Discard the changes?": Yes drops the
//   typing and the leaving goes on, No goes back to the screen with what was
//   typed.
// - Escape in a field with typing reverts that field; a further Escape, or one
//   with nothing typed in the field, is the dialog's discard button where it
//   has one (asking first when it would drop typing), else Close. The close box
//   is Escape.
// - Ending the program asks each open window to leave by its own rule, the
//   topmost modal dialog first.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariantList>

class Dataset;
class QAbstractButton;
class QWidget;

namespace leaving {

// The datasets that the controls, grids and bars inside `screen` are bound to,
// masters before their details.
QList<Dataset*> shownBy(const QWidget* screen);

// Saves the row being typed of each dataset, masters first; true when all were
// saved or the person chose to discard them, false to stay. A refusal brings
// `screen` (by default the screen that shows the row) to the front and asks
// there, with the reason.
bool saveOrAsk(const QList<Dataset*>& datasets, QWidget* screen = nullptr);
bool saveOrAsk(QWidget* screen);

// The question after a refused save: the reason, then "Discard the changes?".
// True = discard.
bool askDiscard(const QString& reason);

// Brings a window to the front: a screen inside the main window becomes its
// active screen, a window is raised and activated.
void bringToFront(QWidget* w);

// Ending the program: every open window leaves by its own rule, the topmost
// modal dialog first, then the screens and windows other than `mainWindow`,
// then `mainWindow`'s own controls. False when one of them stays.
bool leaveEveryWindow(QWidget* mainWindow);

} // namespace leaving

// A dialog that edits rows. Its buttons are named by what they do
// (setSaveButton, setDiscardButton, setCloseButton); Escape and the close box
// come to reject(). The dialog opens with the cursor in its first field.
class EditingDialog : public QDialog {
    Q_OBJECT
public:
    explicit EditingDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // The save step, then closes (Accepted); refused: the reason, and it stays.
    void save();
    // Drops what was typed since the last save, without asking; closes (Rejected).
    void discard();
    // Close: the save step, or "Discard the changes?" when it is refused (Accepted).
    void leave();
    // Escape and the close box: the discard button where the dialog has one
    // (asking first when typing would be dropped), else Close.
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
    void setDiscardButton(QAbstractButton* button);
    void setCloseButton(QAbstractButton* button);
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
    // What is shown now counts as saved (after a save that keeps the dialog open).
    void markSaved();

    void showEvent(QShowEvent* event) override;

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

    bool typedInto(const Dataset* ds) const;
    // Runs the save step; on a refusal, with `ask`, asks to discard (Yes drops).
    bool saveOrAskDiscard(bool ask);
    void finish(int result);
};
