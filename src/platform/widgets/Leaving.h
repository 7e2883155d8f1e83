#pragma once
// Leaving a screen, a dialog or the program saves what is being typed, as
// leaving the row does. Where a save is refused, the screen comes to the front
// and says why with "Discard the changes?": Yes drops the typing and the leaving
// goes on, No goes back to the screen with what was typed.
#include <QDialog>
#include <QList>
#include <QPointer>

class Dataset;
class QWidget;

namespace leaving {

// The datasets that the controls, grids and bars inside `screen` are bound to,
// masters before their details.
QList<Dataset*> shownBy(const QWidget* screen);

// Saves the pending edit of each dataset; true when all were saved or the
// person chose to discard them, false to stay.
bool saveOrAsk(const QList<Dataset*>& datasets);
bool saveOrAsk(const QWidget* screen);

// The question after a refused save: the reason, then "Discard the changes?".
// True = discard.
bool askDiscard(const QString& reason);

} // namespace leaving

// A dialog that edits rows: every way of leaving it (its buttons, Escape, the
// close box, which all end in done()) saves what is typed first, under the rule above; `extra` datasets
// not shown by its controls may be named with leaveAlsoSaves().
class EditingDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void done(int result) override;

protected:
    void leaveAlsoSaves(Dataset* ds);
    // Work after everything was saved and before the dialog closes (closing its
    // queries); may throw to stay.
    virtual void leaveScreen() {}

private:
    QList<QPointer<Dataset>> extra_;
};
