#pragma once
// One CPTED item of the current inspection and its photos: the item's order,
// category, flags, done date, text and comments; new items; photos added through
// the picture pipeline. "Close" (and Escape) leaves under the leaving rule and
// re-reads the item list.
#include "Leaving.h"

class Dataset;
class DbCheckBox;
class DbGrid;
class DbImage;
class QPushButton;

class TToDoIndividualItemDlg : public EditingDialog {
    Q_OBJECT
public:
    explicit TToDoIndividualItemDlg(QWidget* parent = nullptr);
    ~TToDoIndividualItemDlg() override;

    Dataset* qLocalPrimaryCatgs = nullptr;
    DbGrid* lgCategories = nullptr;
    DbCheckBox* cbItemDone = nullptr;
    DbImage* imgAPhotoCpted = nullptr;
    QPushButton* btnAddItem = nullptr;
    QPushButton* btnAddPhoto = nullptr;
    QPushButton* btnClose = nullptr;

    void btnAddItemClick();
    void btnAddPhotoClick();
    void cbItemDoneDblClick();
    void categoryChosen(int row);

protected:
    void showEvent(QShowEvent* event) override;
    void leaveScreen() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
