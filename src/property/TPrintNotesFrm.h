#pragma once
// "Print Notes": the current property's notes between two dates, printed
// through the report engine. The range compares whole days, so the "to" day
// is included; it starts at the oldest and the newest note.
#include <QDate>
#include <QDialog>

class Dataset;
class DbGrid;
class QDateEdit;
class QPushButton;

class TPrintNotesFrm : public QDialog {
    Q_OBJECT
public:
    explicit TPrintNotesFrm(QWidget* parent = nullptr);
    ~TPrintNotesFrm() override;

    Dataset* qPropNotes = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QPushButton* btnShowAllDates = nullptr;
    DbGrid* grNotes = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* btnClose = nullptr;

    void btnShowAllDatesClick();
    void BitBtn1Click();
    // Either picker changed.
    void dateChanged();

private:
    void readRangeFromNotes();
};

// The notes print while it exists; null otherwise.
extern TPrintNotesFrm* PrintNotesFrm;
