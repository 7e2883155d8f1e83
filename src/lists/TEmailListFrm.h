#pragma once
// Every e-mail address of the people table, one a line, to edit and save as a
// text file. Built afresh on each opening, so it shows the table as it is.
#include <QDialog>
#include <QStringList>

class Connection;
class QPlainTextEdit;
class QPushButton;

class TEmailListFrm : public QDialog {
    Q_OBJECT
public:
    explicit TEmailListFrm(QWidget* owner = nullptr);

    QPushButton* BitBtn2 = nullptr;  // "Save To File"
    QPushButton* BitBtn1 = nullptr;  // "&Close"
    QPlainTextEdit* Memo1 = nullptr;

    // The menu command: a new list, shown modally and freed.
    static void launch();

    // Fills the text box from the people table.
    void FormShow();
    // The save dialog, then the text box's lines into the chosen file.
    void BitBtn2Click();

    // The addresses, first address before second, rows in the order read;
    // neither sorted nor made unique, empty ones left out.
    static QStringList readAddresses(Connection& db);
    // Writes `lines` as UTF-8, one a line, all or nothing; throws AppError.
    static void saveLines(const QString& fileName, const QStringList& lines);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool filled_ = false;
};
