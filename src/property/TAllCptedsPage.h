#pragma once
// The property screen's "All CPTEDs" page over DM1.qCptedInspecs: the current
// inspection's fields, the list of the property's inspections, and the
// inspection-level commands. A double-click opens the inspection's items.
#include <QWidget>

class Dataset;
class DbGrid;
class QGridLayout;
class QPushButton;

class TAllCptedsPage : public QWidget {
    Q_OBJECT
public:
    explicit TAllCptedsPage(QWidget* parent);

    // The inspection's labelled, data-aware fields (title, inspector, the five
    // dates) of the current row of `inspections`, added to `grid` from `row` on in
    // two columns of label and field, as this page and the "Edit Dates" dialog show
    // them; the inspector picker lists `users`. Returns the next free row.
    static int addInspectionFields(QWidget* parent, QGridLayout* grid, int row, Dataset* inspections,
                                   Dataset* users);

    DbGrid* IB_Grid4 = nullptr;
    QPushButton* btnAddNewCPTEDinspection = nullptr;
    QPushButton* BitBtn15 = nullptr;
    QPushButton* btnSetNextRenewalDate = nullptr;

    void BitBtn47Click();
    void BitBtn15Click();
    void btnSetNextRenewalDateClick();
    void IB_Grid4DblClick();
};
