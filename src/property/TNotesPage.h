#pragma once
// The property screen's "Notes" page over DM1.qPropNotes: a read-only grid in
// which the follow-up date and the done flag are edited by editors laid over
// the focused cell, the current note's body, the not-done filter, the note
// dialog and the notes print. Leaving the page (another page's tab) saves a
// pending note.
#include <QWidget>

class DbCheckBox;
class DbDateEdit;
class DbGrid;
class DbMemo;
class QLabel;
class QPushButton;

class TNotesPage : public QWidget {
    Q_OBJECT
public:
    explicit TNotesPage(QWidget* parent);

    DbGrid* grNotesAgain = nullptr;
    DbMemo* memNoteBox = nullptr;
    DbDateEdit* dtpFollowUp = nullptr;
    DbCheckBox* cbItemDone = nullptr;
    QLabel* lblNotesScope = nullptr;
    QPushButton* btnAddNewNotesForThisProperty = nullptr;
    QPushButton* btnDisplayDoneNotesorig = nullptr;
    QPushButton* btnPrintNotes = nullptr;

    void btnAddNewNotesForThisPropertyClick();
    void grNotesDblClick();
    void btnDisplayDoneNotesorigClick();
    void btnPrintNotesClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filtered_ = false;
    void placeCellEditors();
    void showScope();
};
