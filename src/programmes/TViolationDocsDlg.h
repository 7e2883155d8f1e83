#pragma once
// A new document link of a violation: a title and the path of a file kept on
// disk. "Exit" saves it; "Cancel, Do NOT Save" and Escape drop it.
#include <QDialog>

class Dataset;
class QPushButton;

class TViolationDocsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TViolationDocsDlg(QWidget* parent = nullptr);

    // Starts a new link of `violationId`, stamped now by the signed-on user.
    void NewDocument(int violationId);

    Dataset* qDocuments = nullptr;
    QPushButton* btnFindPath = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnExitClick();
    void btnCancelClick();

protected:
    void reject() override;
};
