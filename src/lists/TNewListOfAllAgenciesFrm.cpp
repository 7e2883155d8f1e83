/*
 * Shows the agencies of GROUP_NAMES in an editable grid, every shown column written back to that
 * table, filtered by country and by state or province as text. The state combo is narrowed to the
 * states of the chosen country, and the unused city and activity groups are hidden. After each
 * save in the grid, the contact screen's agency rows are refreshed; a double-click saves pending
 * typing, opens the contact screen on the same agency and minimises this list. `AgencyRows` and
 * `makeConfig` are also used by the contacts list.
 */
#include "TNewListOfAllAgenciesFrm.h"

#include "DM1.h"
#include "Dataset.h"
#include "MdiHost.h"
#include "ReportPage.h"
#include "TContactFrm.h"
#include "TLcComboBox.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>

// The window while it exists; the destructor clears it only when it points at that window.
TNewListOfAllAgenciesFrm* NewListOfAllAgenciesFrm = nullptr;

namespace {


// Countries and states with a key each (the first agency's, it only marks a
// choice): one grouped query, the chosen country bound, so that any text loads.
const QString kCountries = QStringLiteral(
    "SELECT MIN(GROUP_ID), GROUP_COUNTRY FROM GROUP_NAMES\n"
    "WHERE GROUP_COUNTRY IS NOT NULL AND GROUP_COUNTRY <> ''\n"
    "GROUP BY GROUP_COUNTRY ORDER BY GROUP_COUNTRY");
// The state combo's full list when no country is chosen; `kStatesOfCountry` narrows it with the
// country bound to `:PARENT`.
const QString kStates = QStringLiteral(
    "SELECT MIN(GROUP_ID), GROUP_STATE FROM GROUP_NAMES\n"
    "WHERE GROUP_STATE IS NOT NULL AND GROUP_STATE <> ''\n"
    "GROUP BY GROUP_STATE ORDER BY GROUP_STATE");
const QString kStatesOfCountry = QStringLiteral(
    "SELECT MIN(GROUP_ID), GROUP_STATE FROM GROUP_NAMES\n"
    "WHERE GROUP_STATE IS NOT NULL AND GROUP_STATE <> ''\n"
    "AND GROUP_COUNTRY = :PARENT\n"
    "GROUP BY GROUP_STATE ORDER BY GROUP_STATE");

// Looks the group box up by object name; a missing box is ignored.
void hideGroup(QWidget* w, const QString& title)
{
    if (auto* g = w->findChild<QGroupBox*>(title))
        g->hide();
}

} // namespace

// Also read by the contacts list, which copies its size, key, order, columns and editing setup.
ListScreenConfig TNewListOfAllAgenciesFrm::makeConfig()
{
    ListScreenConfig c;
    c.formName = QStringLiteral("NewListOfAllAgenciesFrm");
    c.caption = QStringLiteral("List Of All Agencies");
    c.panelCaption = QStringLiteral("List Of All Agencies");
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of Agencies");
    c.gridBoxCaption = QStringLiteral("List Of Selected Agencies");
    c.clientSize = QSize(1000, 640);
    c.closeRightInset = 50;
    c.datasetName = QStringLiteral("qProperty");
    c.dataSourceName = QStringLiteral("dsProperty");
    c.gridName = QStringLiteral("IB_Grid1");
    c.keyColumn = QStringLiteral("GROUP_ID");
    c.defaultOrder = QStringLiteral("GROUP_NAME");
    // The grid edits in place: a choice leaves the focus on its combo.
    c.focusGridOnChoice = false;
    c.columns = {
        {"GROUP_NAME", "Agency Name", 162},
        {"GROUP_ADDR1", "Agency Address (Line 1)", 162},
        {"GROUP_ADDR2", "Agency Address (Line 2)", 160}, // wide enough for its title
        {"GROUP_CITY", "Agency City", 152},
        {"GROUP_STATE", "State/Province", 136},
        {"GROUP_ZIPCODE", "Zip/PC", 86},
        {"GROUP_COUNTRY", "Country", 90},
    };
    // Every shown column is editable, and edits are written to GROUP_NAMES.
    for (const ListColumnDef& col : c.columns)
        c.editableColumns << col.field;
    c.updateTable = QStringLiteral("GROUP_NAMES");

    // Reuses the property lists' combo names; `byText` makes the filter compare the shown text,
    // since the key is only the smallest agency id of that country.
    ListFilterDef country = listFilter(QStringLiteral("cxArea"), QStringLiteral("Country"),
                                       QStringLiteral("All Countries"), kCountries, QStringLiteral("GROUP_COUNTRY"),
                                       QStringLiteral("Country  : "));
    country.byText = true;
    country.printLabel = QStringLiteral(" Country:");
    ListFilterDef state = listFilter(QStringLiteral("cxBeat"), QStringLiteral("State/Province"),
                                     QStringLiteral("All States/Provinces"), kStates, QStringLiteral("GROUP_STATE"),
                                     QStringLiteral("St/Prov  : "));
    state.byText = true;
    // The state list follows the country choice through `withinSql`.
    state.role = ListFilterDef::WithinPrevious;
    state.withinSql = kStatesOfCountry;
    state.printLabel = QStringLiteral(" St/Prov:");
    // Never loaded: their keys stay 0 and they filter nothing.
    const ListFilterDef city = listFilter(QStringLiteral("cxType"), QStringLiteral("City"), {}, {}, {});
    const ListFilterDef activity = listFilter(QStringLiteral("cxActivity"), QStringLiteral("Activity Status"), {}, {}, {});
    c.filters = {country, state, city, activity};

    c.counts = {{"edNumPropsListed", "Total Agencies Selected", "COUNT(*)"},
                {"edNumUnitsListed", "Total Units Listed Selected", "COUNT(*)", true}};
    c.printButton = QStringLiteral("BitBtn11");
    c.printCaption = QStringLiteral("Print This Report");
    c.exportButton = QStringLiteral("BitBtn1");
    c.exportCaption = QStringLiteral("Send to Excel");
    c.showAllButton = QStringLiteral("btnShowAll");
    c.showAllCaption = QStringLiteral("Show ALL Agencies");
    c.doubleClickLabel = QStringLiteral("Label3");
    c.doubleClickText =
        QStringLiteral("     Double-Click on an Agency below to Add/Edit Individual Contacts for that Agency     ");
    c.scopeLabel = QStringLiteral("lblAllOrPartialListMessage");
    c.scopePartial = QStringLiteral("  Only the Selected Agencies are Displayed Below ");
    c.scopeAll = QStringLiteral("  ALL Agencies are Displayed Below  ");
    c.printTitle = QStringLiteral("List of All Agencies");
    c.printTotalLabels = {QStringLiteral(" Total # of Selected Agencies: ")};
    c.printTotalsFontSize = 6;
    c.printColumns = {
        {"GROUP_NAME", " Agency Name", 1.5},      {"GROUP_ADDR1", " Address (Line 1)", 1.5},
        {"GROUP_ADDR2", " Address (Line 2)", 1.25}, {"GROUP_CITY", " City", 1.0},
        {"GROUP_STATE", " St/Prov", 0.75},        {"GROUP_ZIPCODE", " Zip/PC", 0.75},
        {"GROUP_COUNTRY", " Country", 0.75},
    };
    c.exportTitle = QStringLiteral("List of All Agencies");
    c.exportFirstField = 1;
    c.exportHeadings = {" Agency Name", " Address (Line 1)", " Address (Line 2)", " City",
                        " St/Prov",     " Zip/PC",           " Country"};
    c.exportTotalLabels = {QStringLiteral("Total # Agencies : ")};
    return c;
}

// The two groups are hidden after `build()` creates them and before `start()`.
TNewListOfAllAgenciesFrm::TNewListOfAllAgenciesFrm() : TListScreen(makeConfig())
{
    NewListOfAllAgenciesFrm = this;
    build();
    hideGroup(this, QStringLiteral("City"));
    hideGroup(this, QStringLiteral("Activity Status"));
    start();
    // The contact screen shows what this grid saved, not what it read before.
    listDataset()->afterPost += [](Dataset& rows) { rereadAgency(rows.value(QStringLiteral("GROUP_ID"))); };
}

// Does nothing when DM1 or its agency rows are missing, closed, empty or being edited on the
// contact screen.
void TNewListOfAllAgenciesFrm::rereadAgency(const QVariant& id)
{
    Dataset* agencies = DM1 ? DM1->qGroupNames : nullptr;
    // A row being typed on the contact screen is left to its own save.
    if (!agencies || !agencies->isOpen() || agencies->isEditing() || agencies->isEmpty())
        return;
    // Ids compared as 64-bit integers; the same agency gets only its current row refreshed,
    // another one a full refresh.
    if (agencies->value(QStringLiteral("GROUP_ID")).toLongLong() == id.toLongLong())
        agencies->refreshCurrentRow();
    else
        agencies->refresh();
}

TNewListOfAllAgenciesFrm::~TNewListOfAllAgenciesFrm()
{
    if (NewListOfAllAgenciesFrm == this)
        NewListOfAllAgenciesFrm = nullptr;
}

TNewListOfAllAgenciesFrm* TNewListOfAllAgenciesFrm::ShowFromMenu()
{
    return showMaximisedList(NewListOfAllAgenciesFrm, true);
}

// The `existed` check is taken before showing, so a window just made is not read again; an
// existing one rereads after being shown.
TNewListOfAllAgenciesFrm* TNewListOfAllAgenciesFrm::ShowFromContacts()
{
    if (MdiHost* h = mdiHost())
        h->HideWelcomePanel();
    const bool existed = NewListOfAllAgenciesFrm != nullptr;
    showListWindow(NewListOfAllAgenciesFrm);
    if (existed)
        NewListOfAllAgenciesFrm->rereadList();
    return NewListOfAllAgenciesFrm;
}

QString TNewListOfAllAgenciesFrm::listStatement() const { return AgencyRows(); }

QString TNewListOfAllAgenciesFrm::AgencyRows()
{
    return QStringLiteral("SELECT \n    GROUP_ID,\n    GROUP_NAME,\n    GROUP_ADDR1,\n    GROUP_ADDR2,\n"
                          "    GROUP_CITY,\n    GROUP_STATE,\n    GROUP_ZIPCODE,\n    GROUP_COUNTRY\nFROM\n"
                          "   GROUP_NAMES");
}

// Does nothing on a closed or empty list.
void TNewListOfAllAgenciesFrm::gridDoubleClick()
{
    Dataset* rows = listDataset();
    if (!rows->isOpen() || rows->isEmpty())
        return;
    // What was typed into the row is saved first, so the agency screen shows it.
    rows->checkBrowseMode();
    // The id is taken after the save, so the contact screen is located on the row just written.
    const QVariant id = rows->value(QStringLiteral("GROUP_ID"));
    TContactFrm::launch();
    Dataset* agencies = DM1->qGroupNames;
    {
        Dataset::ControlsGuard hold(agencies);
        // The agencies as this list left them, then the one chosen.
        if (agencies->isOpen() && !agencies->isEditing())
            agencies->refresh();
        agencies->locate(QStringLiteral("GROUP_ID"), id);
    }
    // The list is minimised and events processed so the contact screen comes up in front.
    showMinimized();
    QApplication::processEvents();
}

// ============================ print ============================

void TNewListOfAllAgenciesFrm::printPageHeader(ReportPage& page)
{
    // Page headers print the chosen country and state texts, for example " Country:" then "All
    // Countries" when no filter is set.
    printFixedPageHeader(page, {QStringLiteral(" Country:"), combo(QStringLiteral("cxArea"))->currentText(),
                                QStringLiteral(" St/Prov:"), combo(QStringLiteral("cxBeat"))->currentText()});
}
