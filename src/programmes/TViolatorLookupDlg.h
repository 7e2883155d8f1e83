#pragma once
// Finds an earlier violator to copy: all violators or those of one property,
// filtered by the last name typed while "Add This Person" has the focus.
#include <QDialog>

class Dataset;
class DbGrid;
class QLabel;
class QPushButton;
class QRadioButton;

class TViolatorLookupDlg : public QDialog {
    Q_OBJECT
public:
    explicit TViolatorLookupDlg(QWidget* parent = nullptr);

    // Reads the list again from the buttons, PropertyID and SearchText.
    void RefreshList();
    // The statement RefreshList runs, with :PID and :SEARCH as its parameters.
    static QString lookupSql(bool thisPropertyOnly, bool searching);
    // A key reaching "Add This Person": true when it changed the search.
    bool searchKey(int key, const QString& text);

    int PropertyID = 0;
    QString SearchText;
    Dataset* qLookup = nullptr;
    QRadioButton* rbAllViolators = nullptr;
    QRadioButton* rbThisProperty = nullptr;
    QLabel* lbSearch = nullptr;
    DbGrid* IB_Grid1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
