#pragma once
// The choice of how to find an agency: by the start of its name or by the start
// of one of its contacts' last names.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

class TSearchGroupByDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSearchGroupByDlg(QWidget* parent = nullptr);

    // "Search By..."
    QRadioButton* rbAgencyName = nullptr;    // default
    QRadioButton* rbContactLastName = nullptr;
    QLineEdit* edStartingWith = nullptr;     // "Starting with....."
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Centred on the screen, modal.
    int ShowModal();
};
