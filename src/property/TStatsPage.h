#pragma once
// The "Stats" page of the property screen: the property's monthly
// calls-for-service lines with their change against the baselines, the three
// baselines read-only, and the dialogs that edit both.
#include <QWidget>

class DbGrid;
class DbLineEdit;
class QPushButton;

class TStatsPage : public QWidget {
    Q_OBJECT
public:
    explicit TStatsPage(QWidget* parent = nullptr);

    // "Add Calls-For-Service Stats for this Property" and a double-click on the grid.
    void btnAddChangeDeleteStatsClick();
    void grStatsDblClick() { btnAddChangeDeleteStatsClick(); }
    // "Edit Baseline Amounts".
    void BitBtn72Click();

    DbGrid* grStats = nullptr;
    QPushButton* btnAddChangeDeleteStats = nullptr;
    QPushButton* BitBtn72 = nullptr;
    DbLineEdit* edBaselineCalls = nullptr;
    DbLineEdit* edBaselineReports = nullptr;
    DbLineEdit* edBaselineArrests = nullptr;
};
