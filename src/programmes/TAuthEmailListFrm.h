#pragma once
// "Authorization E-mail List": the e-mail addresses of the owners, managers or
// management companies of the authorizations report's listed properties.
#include <QDialog>

class CaptionPanel;
class Dataset;
class QComboBox;
class QPushButton;

class TAuthEmailListFrm : public QDialog {
    Q_OBJECT
public:
    TAuthEmailListFrm(QWidget* owner, Dataset* rows);

    CaptionPanel* Panel1 = nullptr;
    QComboBox* cbEmailListOf = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Create E-mail List"
    QPushButton* btnClose = nullptr;

    // Builds the list, shows it in the e-mail list dialog, then closes this one.
    void BitBtn1Click();

    // Every non-empty EMAIL1 and EMAIL2 of the kind's person (0 owner, 1 manager,
    // 2 management company) over the listed rows, repeats kept, joined by ", ";
    // the list goes back to the row it was on.
    static QString emailText(Dataset& rows, int kind);
    // The e-mail list dialog's caption for the kind.
    static QString captionOf(int kind);

    // Created, shown modally and freed.
    static void ShowFor(QWidget* owner, Dataset* rows);

private:
    Dataset* rows_;
};
