#pragma once
// Edits one property note on a query of its own. "OK" saves and closes, "Close"
// (and Escape, the close box, Alt+F4) leaves under the leaving rule: saved, or
// asked with the reason when refused; "Cancel, Do NOT Save Changes" drops what
// was typed. It offers no delete. Callers caption it, call NewNote or OpenNote, show it modally and
// refresh their own list afterwards.
#include "Leaving.h"

class Dataset;
class QLabel;
class QPushButton;

class TNotesDlg : public EditingDialog {
    Q_OBJECT
public:
    // Centred on the main window unless another parent is given.
    explicit TNotesDlg(QWidget* parent = nullptr);

    // Opens the query on `noteId` (no row for a new note) and starts a new note
    // of property `propertyId`, stamped now by the signed-on user, not done.
    void NewNote(int noteId, int propertyId);
    // Opens the note `noteId` for editing.
    void OpenNote(int noteId, int propertyId);

    int PropertyID = 0;
    Dataset* qPropNotes = nullptr;
    QLabel* lbPropName = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    // A new note opens with the cursor in the note box.
    void showEvent(QShowEvent* event) override;

private:
    void openOn(int noteId, int propertyId);
};
