#pragma once
// The property screen's "All CPTEDs" page over DM1.qCptedInspecs: the current
// inspection's fields, the list of the property's inspections, and the
// inspection-level commands. A double-click opens the inspection's items.
#include <QWidget>

class DbGrid;
class QPushButton;

class TAllCptedsPage : public QWidget {
    Q_OBJECT
public:
    explicit TAllCptedsPage(QWidget* parent);

    DbGrid* IB_Grid4 = nullptr;
    QPushButton* btnAddNewCPTEDinspection = nullptr;
    QPushButton* BitBtn15 = nullptr;
    QPushButton* btnSetNextRenewalDate = nullptr;

    void BitBtn47Click();
    void BitBtn15Click();
    void btnSetNextRenewalDateClick();
    void IB_Grid4DblClick();
};
