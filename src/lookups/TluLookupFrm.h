#pragma once
// The lookup screens opened from the "Setup" menu: a lookup grid over one table,
// the bar text in large bold type, a second "Close" button, and on closing the
// shared lookup datasets reopened so that other screens see the changes.
#include "ChildScreen.h"
#include "TluBaseFrm.h"

#include <QStringList>

class QComboBox;
class QPushButton;

struct LookupScreenConfig {
    QString objectName;      // the form name ("CityFrm")
    QString caption;         // window caption
    QString barText;         // written on the bar
    DatasetDef query;        // IB_Query1
    QStringList gridColumns; // shown in this order (missing ones are left out)
    QStringList reopen;      // shared datasets reopened on close when open
    // A row that properties use (PROPERTY.<usedByProperties> holds its key) is
    // not deleted: `refusal` and how many use it are told instead. Empty (left
    // out): no check.
    QString usedByProperties = {};
    QString refusal = {};
};

class TluLookupFrm : public TluBaseFrm {
    Q_OBJECT
public:
    QPushButton* btnNewClose = nullptr;
    const LookupScreenConfig& config() const { return config_; }

    // The refusal of a delete of a row that `count` properties use.
    static QString inUseText(const QString& refusal, int count);

protected:
    explicit TluLookupFrm(LookupScreenConfig config);
    void showEvent(QShowEvent* event) override;
    void placeBarButtons() override;
    void closeScreen() override;

private:
    LookupScreenConfig config_;
};

// One instance per lookup screen class, as for other child screens.
template <class T>
class TLookupScreen : public SingleChildScreen<T, TluLookupFrm> {
protected:
    explicit TLookupScreen(LookupScreenConfig config) : SingleChildScreen<T, TluLookupFrm>(std::move(config)) {}
};

// A column setting of a lookup grid: caption (blanks kept), width, centred.
ColumnDef lookupColumn(const QString& name, const QString& caption, int width);

// Dresses a grid's lookup drop-down: a list named `name` with the entries
// centred under an aqua title row reading `title`, at least `minWidth` wide.
void dressLookupDropDown(QComboBox* box, const QString& name, const QString& title, int minWidth);
