#pragma once
// "CPTED Lists": the agency's own check lists for inspections. A list has
// ordered categories, a category ordered items; lists can be added, edited,
// deleted (their categories and items go with them) and duplicated. While a new
// row of one level is entered, the shared rules lock the other two levels'
// bars and add buttons through this screen's controls. "Close" (and Escape)
// leaves under the leaving rule.
#include "Leaving.h"

class Dataset;
class DbGrid;
class DbNavigationBar;
class DbUpdateBar;
class QPushButton;
class QTabWidget;

class TCPTED_ListsFrm : public EditingDialog {
    Q_OBJECT
public:
    explicit TCPTED_ListsFrm(QWidget* parent = nullptr);
    ~TCPTED_ListsFrm() override;

    QTabWidget* PageControl1 = nullptr;
    QPushButton* btnClose = nullptr;
    // First page: one list with its categories and items.
    DbNavigationBar* nbNewSimpleCptedList = nullptr;
    DbUpdateBar* ubNewSimpleCptedList = nullptr;
    QPushButton* btnNewSimpleCptedList = nullptr;
    DbGrid* grNewCptedCatgs = nullptr;
    DbNavigationBar* nbNewSimpleCptedCatg = nullptr;
    DbUpdateBar* ubNewSimpleCptedCatg = nullptr;
    QPushButton* btnNewSimpleCptedCatg = nullptr;
    DbGrid* grNewCptedItems = nullptr;
    DbNavigationBar* nbNewSimpleCptedItem = nullptr;
    DbUpdateBar* ubNewSimpleCptedItem = nullptr;
    QPushButton* btnNewSimpleCptedItem = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    // Second page: every list.
    DbGrid* IB_Grid4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QPushButton* BitBtn3 = nullptr;

    void btnNewSimpleCptedListClick();
    void btnNewSimpleCptedCatgClick();
    void btnNewSimpleCptedItemClick();
    // Both duplicate buttons.
    void BitBtn2Click();
    void IB_Grid4DblClick();

    // The name a duplicate of `name` gets, cut to `width` characters.
    static QString duplicateName(const QString& name, int width);
    static QString printListText();
    static QString printAllText();

private:
    class Controls;
    Controls* controls_ = nullptr;
    QWidget* buildListPage();
    QWidget* buildAllListsPage();
};

// The screen while it exists; null otherwise.
extern TCPTED_ListsFrm* CPTED_ListsFrm;
