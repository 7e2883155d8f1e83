#pragma once
// "Attendee Titles": the titles an attendee of a training class can have.
#include "Leaving.h"

#include <QDialog>

class Dataset;
class DbGrid;
class QPushButton;

class TAttendeeTitlesDlg : public EditingDialog {
    Q_OBJECT
public:
    explicit TAttendeeTitlesDlg(QWidget* parent = nullptr);

    Dataset* qTitles = nullptr;
    DbGrid* grTitles = nullptr;
    QPushButton* btnClose = nullptr;

    // The main menu's command: the editor, modal, freed when closed.
    static void Edit();

protected:
    // Closing keeps what was typed into a pending row.
};
