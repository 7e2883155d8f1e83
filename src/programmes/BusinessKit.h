#pragma once
// Pieces shared by the business sheet forms: the sheet's own one-row query,
// the header boxes every form shows, and the panel of the twelve topics with
// their check boxes, picking lists and list editors.
#include "BusinessTopics.h"
#include "DatasetDef.h"

#include <QString>
#include <QWidget>

class Dataset;
class DbCheckBox;
class DbGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class TLcComboBox;

namespace business {

// The generator of the contact sheet, which also keys the 24 topic lists.
inline const char* const kListGenerator = "GEN_WMB_BUS_CONTACT_ID";

// One row of `table` by its key (":ID"), editable.
DatasetDef sheetDef(const QString& name, const QString& table, const QString& key);
// "New": opens on key -1, starts a row and gives it the next value of `generator`.
void startNewRow(Dataset* ds, const QString& key, const QString& generator);
// "Open": the row with key `id`.
void openRow(Dataset* ds, int id);

// The current property's key and name (0 and empty without one).
int currentPropertyId();
QString currentPropertyName();
// What the property screen's current-user box shows (the signed-on user
// when the screen is not open).
QString currentUserText();

// The boxes at the top of each sheet form.
struct SheetHeader {
    QWidget* widget = nullptr;
    QLineEdit* businessName = nullptr;
    QLineEdit* businessType = nullptr;
    QLineEdit* surveyTakenBy = nullptr;
    QLineEdit* contactPerson = nullptr; // disabled unless the form binds it
};
// Name and type of the current property and the survey taker, read-only.
SheetHeader sheetHeader(QWidget* parent);

// The contacts of screening sheets, by date: flags as check boxes, date as a
// date, deleted after the prompt.
DatasetDef screeningContactsDef(const QString& name);
// Their grid (read-only): "Contact Date", "Study ID" and the three flags.
DbGrid* screeningContactsGrid(QWidget* parent, const QString& name, Dataset* ds);
// A 1/0 column as a check box, a timestamp as a date.
ColumnDef flagColumn(const QString& column);
ColumnDef dateColumn(const QString& column);

// A page of questions that nothing stores: shown, but disabled.
QWidget* inertPage(QWidget* parent, const QString& name);

// The twelve topics over one sheet row: a check box per topic and, for the
// topics with a list, the list's combo and its "Edit List" button.
class TopicPanel : public QWidget {
    Q_OBJECT
public:
    // `loading` is the form's flag; list editors key new items from kListGenerator.
    TopicPanel(Sheet sheet, Dataset* row, bool& loading, QWidget* parent);

    DbCheckBox* check(int n) const { return checks_[n - 1]; }
    TLcComboBox* combo(int n) const { return combos_[n - 1]; }   // null: no list
    QPushButton* editButton(int n) const { return buttons_[n - 1]; }

    // Refills the combo of topic `n` from its list, ordered by name, keeping
    // its choice.
    void loadLookupCombo(int n);
    // Every combo; a list that cannot be read is reported and the rest go on.
    void loadAll();
    // Each combo shows the row's key of its topic (none when no item has it).
    void rowToCombos();
    // The list editor of topic `n`, then the combo read again.
    void editLookupList(int n);

private:
    Sheet sheet_;
    Dataset* row_;
    bool& loading_;
    DbCheckBox* checks_[12] = {};
    TLcComboBox* combos_[12] = {};
    QPushButton* buttons_[12] = {};
};

} // namespace business
