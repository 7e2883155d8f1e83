#pragma once
// One note of a violation on a query of its own. "Exit" (Enter) saves a pending
// change; "Cancel, Do NOT Save" drops it (Escape too, asking first when
// something was typed). Other screens open a note by
// its key through OpenNote and show the dialog modally.
#include "Leaving.h"

class Dataset;
class QPushButton;

class TViolationNoteDlg : public EditingDialog {
    Q_OBJECT
public:
    // Centred on its owner (the main window when none is given).
    explicit TViolationNoteDlg(QWidget* parent = nullptr);

    // Starts a new note of the violation `violationId`, stamped now by the
    // signed-on user, not done.
    void NewNote(int violationId);
    // Opens the note `noteId` for editing.
    void OpenNote(int noteId);

    Dataset* qNote = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void openOn(int noteId);
};
