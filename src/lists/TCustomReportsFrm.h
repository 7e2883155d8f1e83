#pragma once
// The custom reports screen: the window of a report designer that was never
// finished. Its filter combos and its Close button work; it stores and prints
// nothing (the database holds no table for a custom report), so its other
// buttons do nothing.
#include "ChildScreen.h"

class DbGrid;
class DbNavigationBar;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class TLcComboBox;

class TCustomReportsFrm : public SingleChildScreen<TCustomReportsFrm> {
    Q_OBJECT
public:
    TCustomReportsFrm();

    QPushButton* BitBtn1 = nullptr; // "Close"
    QTabWidget* PageControl1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn8 = nullptr;
    TLcComboBox *cxArea = nullptr, *cxBeat = nullptr, *cxType = nullptr, *cxActivity = nullptr;
    QListWidget *AvailableList = nullptr, *SelectedList = nullptr;
    QPushButton *btnAddField = nullptr, *btnRemoveField = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QCheckBox* cbUseAllDates = nullptr;
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    DbNavigationBar* IB_NavigationBar1 = nullptr;
    DbGrid* IB_Grid1 = nullptr;

    // The columns a custom report could offer, in order.
    static QStringList availableColumns();
};

// The open screen; null while it is closed.
inline constinit TCustomReportsFrm*& CustomReportsFrm = TCustomReportsFrm::instanceVariable();
