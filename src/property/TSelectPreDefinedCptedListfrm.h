#pragma once
// "Insert a Pre-Defined CPTED List": appends every item of a chosen list, category
// by category in display order, to the current inspection's items, as not done.
// The item rules do not run for them, so the inspection's dates stay as they are.
#include <QDialog>

class Dataset;
class QComboBox;
class QLineEdit;
class QPushButton;

class TSelectPreDefinedCptedListfrm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectPreDefinedCptedListfrm(QWidget* parent = nullptr);

    QComboBox* lcbSimpleCptedGroups = nullptr;
    QLineEdit* edPropertyType = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* btnCancel = nullptr;

    Dataset* qLocalSimpleCptedCatgs = nullptr;
    Dataset* qLocalSimpleCptedItemsToLocalCptedItems = nullptr;
    Dataset* qLocalCptedItems = nullptr;

    // Copies the chosen list and closes with OK; refused with a message when
    // there is no inspection or no list.
    void BitBtn1Click();

    static QString noInspectionText();
    static QString noListText();

private:
    void fillLists();
    void listChosen(int index);
    void copyList(int groupId, int inspectionId);
};
