#pragma once
// A new document link of a violation: a title and the path of a file kept on
// disk. "Exit" saves it; "Cancel, Do NOT Save" drops it (Escape too,
// asking first when something was typed).
#include "Leaving.h"

class Dataset;
class QPushButton;

class TViolationDocsDlg : public EditingDialog {
    Q_OBJECT
public:
    explicit TViolationDocsDlg(QWidget* parent = nullptr);

    // Starts a new link of `violationId`, stamped now by the signed-on user.
    void NewDocument(int violationId);

    Dataset* qDocuments = nullptr;
    QPushButton* btnFindPath = nullptr;
    QPushButton* btnExit = nullptr;
    QPushButton* btnCancel = nullptr;
};
