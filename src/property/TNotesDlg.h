#pragma once
// Edits one property note on a query of its own. "OK", "Close" and Escape save
// a pending change and close; "Cancel, Do NOT Save Changes" drops it. It offers
// no delete. Callers caption it, call NewNote or OpenNote, show it modally and
// refresh their own list afterwards.
#include <QDialog>

class Dataset;
class QLabel;
class QPushButton;

class TNotesDlg : public QDialog {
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

    void btnOKClick();
    void btnCloseClick();
    void btnCancelClick();

protected:
    // Escape acts as "Close".
    void reject() override;
    // A new note opens with the cursor in the note box.
    void showEvent(QShowEvent* event) override;

private:
    void openOn(int noteId, int propertyId);
    void saveAndClose();
};
