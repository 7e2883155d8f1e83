#pragma once
// The property screen's "Violations" page: the current property's violations on
// a query of the page's own, newest first; adding, opening and deleting one.
#include "PropertyPages.h"

#include <QWidget>

class Dataset;
class DbGrid;
class QPushButton;

class TViolationsPage : public QWidget, public PropertyPage {
    Q_OBJECT
public:
    explicit TViolationsPage(QWidget* parent);

    // Opens qViolations when it is not open (the page is being shown).
    void pageEntered() override;

    Dataset* qViolations = nullptr;
    DbGrid* IB_Grid13 = nullptr;
    QPushButton* BitBtn79 = nullptr;
    QPushButton* SpeedButton6 = nullptr;

    void BitBtn79Click();
    void IB_Grid13DblClick();
    void SpeedButton6Click();
};
