/*
 * Declares the setup dialog where the user picks the printer, the preview or a file, with a format
 * list and a file name that browse() can fill. choice() and setChoice() read and set the whole
 * selection as one ReportSetupChoice.
 */
#pragma once
// The engine's setup dialog: printer, preview or file (PDF or HTML).
#include "ReportSystem.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QPushButton;

class ReportSetupDialog : public QDialog {
    Q_OBJECT
public:
    ReportSetupDialog(const QString& caption, bool offerFiles, ReportDestination initial, QWidget* parent = nullptr);

    ReportSetupChoice choice() const;
    void setChoice(const ReportSetupChoice& choice);

public slots:
    void accept() override;
    void browse();

private:
    void updateEnabled();

    QRadioButton* rbPrinter_;
    QRadioButton* rbPreview_;
    QRadioButton* rbFile_;
    QComboBox* cbFormat_;
    QLineEdit* edFileName_;
    QPushButton* btnBrowse_;
};
