#pragma once
// The hidden list of all contacts: the agencies in a grid that edits them in
// place (a changed row is saved when the cursor leaves it), with their count.
// Its country and state combos are never filled and its buttons do nothing.
#include "TListScreen.h"

#include <QMdiSubWindow>
#include <QPointer>

class TNewListOfAllContactsFrm : public TListScreen {
    Q_OBJECT
public:
    TNewListOfAllContactsFrm();
    ~TNewListOfAllContactsFrm() override;

    // The hidden menu item: the welcome panel hidden, the open window maximised or
    // a new one; a child window of the main window.
    static TNewListOfAllContactsFrm* ShowFromMenu();
    static ListScreenConfig makeConfig();

    bool showAll() override { return false; }
    void printReport() override {}
    void exportList() override {}
    void gridDoubleClick() override {}

protected:
    QString listStatement() const override;

private:
    QPointer<QMdiSubWindow> frame_; // the child window that holds the list
    void bringBack();
};

// The window while it exists; null otherwise.
extern TNewListOfAllContactsFrm* NewListOfAllContactsFrm;
