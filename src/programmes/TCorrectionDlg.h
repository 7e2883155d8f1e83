#pragma once
// "Confirm correction": the comment that goes with the reversal of a
// transaction, OK or Cancel.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TCorrectionDlg : public QDialog {
    Q_OBJECT
public:
    explicit TCorrectionDlg(QWidget* parent = nullptr);

    QLineEdit* edComment = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
