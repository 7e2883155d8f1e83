#pragma once
// The notes of all properties and of all violations, newest first, filtered by
// the property's area, beat, type and status, by a kind of check-back selection
// and by words within the title or the text. It prints every note in full,
// exports, and opens a note in its own dialog on a double-click.
#include "TListScreen.h"

class DbMemo;

class TNewListOfNotesFrm : public TListScreen {
    Q_OBJECT
public:
    TNewListOfNotesFrm();
    ~TNewListOfNotesFrm() override;

    // The main menu's command: the open window's list read again and shown
    // normally, or a new window.
    static TNewListOfNotesFrm* ShowList();

    static ListScreenConfig makeConfig();

    void OpenPropertyNote();
    void OpenViolationNote();

    bool showAll() override;
    void printReport() override;
    void gridDoubleClick() override;

    DbMemo* memNote = nullptr; // the highlighted note in full

protected:
    QString listStatement() const override;
};

// The window while it exists; null otherwise.
extern TNewListOfNotesFrm* NewListOfNotesFrm;
