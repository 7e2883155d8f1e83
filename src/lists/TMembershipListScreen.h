#pragma once
// What the lists of the membership programme share: an "OK" button, no
// double-click, and print, export and "Show ALL" buttons that are shown but do
// nothing (disabled), beside other controls the lists show without using.
#include "TListScreen.h"

class QHBoxLayout;

class TMembershipListScreen : public TListScreen {
    Q_OBJECT
public:
    bool showAll() override { return false; }
    void printReport() override {}
    void exportList() override {}
    void gridDoubleClick() override {}

    // The print, export and "Show ALL" buttons and the double-click hint of
    // these lists, with the window's size, names and count edit.
    static void setMembershipListControls(ListScreenConfig& c, const QString& countLabel);
    // A filter box the list shows without filling or reading it.
    static ListFilterDef unusedFilter(const QString& combo, const QString& box);

protected:
    using TListScreen::TListScreen;
    // After build(): "OK", no hint, and `unused` (with the three buttons) disabled.
    void settle(QList<QWidget*> unused);
    // A new row of the selections just above the buttons.
    QHBoxLayout* rowAboveButtons();
};
