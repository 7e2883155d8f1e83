/*
 * Builds the property list screen from one config. makeConfig describes the columns, filters,
 * searches, totals, print and export layouts. The constructor hands that config to TListScreen,
 * builds the widgets, adds the multiple-addresses check box and then starts the screen. The list's
 * statement is one of two joins made by propertyRows, and listStatement chooses between them from
 * the check box each time it is asked. NewListOfAllPropertiesFrm points at the live window from
 * its construction until its destructor runs, and ShowList and GoToList pass it to showListWindow.
 */
#include "TNewListOfAllPropertiesFrm.h"

#include "Dataset.h"
#include "Guard.h"
#include "ListFilters.h"

#include <QCheckBox>
#include <QHBoxLayout>

// Set by the constructor. The destructor clears it only while it still points at that window, so
// destroying an older window never wipes the pointer to a newer one.
TNewListOfAllPropertiesFrm* NewListOfAllPropertiesFrm = nullptr;

namespace {

// One row per property with its primary address and its primary manager with
// that manager's primary phone: the rows and values of SP_PROP_MGR_INSPEC_4_ASC,
// read as one join so that the server need not walk every property one at a time
// (a look-up that finds no row leaves the procedure's empty text).
QString propertyRows(const QString& address, const QString& addressJoin)
{
    // %1 is the address expression and %2 an extra join placed right after PROPERTY. The address,
    // manager and phone joins are all LEFT JOINs, so a property lacking any of them still gives
    // its row, with empty text in those columns. COALESCE makes a manager without a primary phone
    // look up phone 0 instead of comparing with null.
    return QStringLiteral(
    "SELECT \n"
    "  P.PROPERTY_ID AS SP_FP_PROPERTY_ID, \n"
    "  P.PROPERTY_NAME AS SP_FP_PROPERTY_NAME, \n"
    "  %1 AS SP_FP_ADDRESS, \n"
    "  IIF(PA.PROP_ADDRESS_ID IS NULL, '', PA.PROP_CITY) AS SP_FP_CITY, \n"
    "  IIF(PA.PROP_ADDRESS_ID IS NULL, '', PA.PROP_STATE) AS SP_FP_STATE, \n"
    "  IIF(PA.PROP_ADDRESS_ID IS NULL, '', PA.PROP_ZIPCODE) AS SP_FP_ZIP, \n"
    "  P.NUM_UNITS AS SP_FP_NUM_UNITS, \n"
    "  IIF(E.ENTITY_ID IS NULL, '', E.FIRST_NAME) AS SP_FP_MGR_FIRST_NAME, \n"
    "  IIF(E.ENTITY_ID IS NULL, '', E.LAST_OR_COMPANY_NAME) AS SP_FP_MGR_LAST_OR_COMPANY_NAME, \n"
    "  IIF(PH.PHONE_ID IS NULL, '', PH.PHONE_TYPE) AS SP_FP_MGR_PH_TYPE, \n"
    "  IIF(PH.PHONE_ID IS NULL, '', PH.PHONE_NUMBER) AS SP_FP_MGR_PHONE, \n"
    "  P.AREA_ID AS SP_FP_AREA_ID, P.BEAT_ID AS SP_FP_BEAT_ID, P.TYPE_ID AS SP_FP_TYPE_ID, \n"
    "  P.ACTIVITY_STATUS_ID AS SP_FP_ACTIVITY_STATUS_ID \n"
    "FROM PROPERTY P %2\n"
    "LEFT JOIN PROP_ADDRESS PA ON PA.PROP_ADDRESS_ID = P.PRIMARY_PROP_ADDRESS_ID \n"
    "LEFT JOIN ENTITY E ON E.ENTITY_ID = P.PRIMARY_MANAGER_ID \n"
    "LEFT JOIN GEN_PHONES PH ON PH.PHONE_ID = COALESCE(E.PRIMARY_PHONE_ID, 0)")
        .arg(address, addressJoin);
}

// There is no extra join, so this gives one row per property. The address column is the first line
// of the primary address, or empty when the property has none.
const QString kOnePerProperty = propertyRows(QStringLiteral("IIF(PA.PROP_ADDRESS_ID IS NULL, '', PA.PROP_ADDRESS1)"), {});

// One row per address (properties without one drop out); city, state and zip
// stay those of the primary address.
const QString kOnePerAddress =
    propertyRows(QStringLiteral("A.PROP_ADDRESS1"), QStringLiteral("\nJOIN PROP_ADDRESS A ON (A.PROPERTY_ID = P.PROPERTY_ID)"));

} // namespace

ListScreenConfig TNewListOfAllPropertiesFrm::makeConfig()
{
    ListScreenConfig c;
    c.formName = QStringLiteral("NewListOfAllPropertiesFrm");
    c.caption = QStringLiteral("List Of Properties");
    c.panelCaption = QStringLiteral("List Of All Properties");
    c.selectionsCaption = QStringLiteral("Custom Selections for this List of Properties");
    c.gridBoxCaption = QStringLiteral("List Of Selected Properties");
    c.clientSize = QSize(858, 646);
    c.datasetName = QStringLiteral("qLocalProperty");
    c.dataSourceName = QStringLiteral("dsProperty");
    c.gridName = QStringLiteral("IB_Grid1");
    c.keyColumn = QStringLiteral("SP_FP_PROPERTY_ID");
    c.defaultOrder = QStringLiteral("SP_FP_PROPERTY_NAME");
    // These are the columns read from the statement. The grid shows a subset of them in its own
    // order, and the key SP_FP_PROPERTY_ID is read but not shown.
    c.selectColumns = {"SP_FP_PROPERTY_ID", "SP_FP_PROPERTY_NAME", "SP_FP_ADDRESS", "SP_FP_CITY", "SP_FP_STATE",
                       "SP_FP_ZIP", "SP_FP_NUM_UNITS", "SP_FP_MGR_FIRST_NAME", "SP_FP_MGR_LAST_OR_COMPANY_NAME",
                       "SP_FP_MGR_PH_TYPE", "SP_FP_MGR_PHONE"};
    c.columns = {
        {"SP_FP_PROPERTY_NAME", "Property Name", 155},
        {"SP_FP_ADDRESS", "Address", 130},
        {"SP_FP_NUM_UNITS", "# Units", 42},
        {"SP_FP_MGR_FIRST_NAME", "Mgr First Name", 80},
        {"SP_FP_MGR_LAST_OR_COMPANY_NAME", "Mgr Last Name", 110},
        {"SP_FP_MGR_PH_TYPE", "Mgr Phone Type", 84},
        {"SP_FP_MGR_PHONE", "Mgr Phone Number", 104},
        {"SP_FP_CITY", "City", 101},
        {"SP_FP_STATE", "State", 43},
        {"SP_FP_ZIP", "Zip/PC", 42},
    };
    // The shared property filters take the SP_FP_ prefix so that they match the aliases of
    // propertyRows. The next two lines index the fourth filter, so they need that list to hold at
    // least four entries.
    c.filters = propertyReportFilters(QStringLiteral("SP_FP_"));
    c.filters[3].printValueWidth = 1.375;
    c.filters[3].printLabelWidth = 0.5;
    // Each search names its edit box, its captions, the column it searches, a flag and its clear,
    // show-all and refresh buttons. The name search has the flag false and the address search has
    // it true, in line with their "starting with" and "contained in" captions.
    c.searches = {
        {"edSearchPropertyNameStartingWith", "Property Name   (Starting with... )", "All Property Names",
         "SP_FP_PROPERTY_NAME", false, "btnClearPropName", "btnShowAllPropNames", "btnPropNameRefreshList", {}},
        {"edSearchStreetNumberOrNameContaining", "Street Number or Street Name (Contained in the Address Field... )",
         "All Street Numbers & Street Names", "SP_FP_ADDRESS", true, "btnClearAddrName", "btnShowAllAddrNames",
         "BitBtn2", {}},
    };
    // COALESCE lets a property with a null unit count add 0 instead of turning the whole sum null.
    // For example, properties with 10, null and 5 units total 15.
    c.counts = {
        {"edNumPropsListed", "Total Properties ", "COUNT(*)"},
        {"edNumUnitsListed", "Total Units ", "SUM(COALESCE(SP_FP_NUM_UNITS, 0))"},
    };
    setPropertyListControls(c);
    c.labelsButton = QStringLiteral("BitBtn3");
    c.labelsCaption = QStringLiteral("Print Labels");
    c.scopeLabel = QStringLiteral("lblAllOrPartialPropertyListMessage");
    c.printTitle = QStringLiteral("List of All Properties");
    c.printColumns = {
        {"SP_FP_PROPERTY_NAME", " Property Name", 1.85},
        {"SP_FP_ADDRESS", " Street Address", 1.85},
        {"SP_FP_NUM_UNITS", " # Units", 0.4},
        {"SP_FP_MGR_FIRST_NAME", " Mgr First", 0.65},
        {"SP_FP_MGR_LAST_OR_COMPANY_NAME", " Mgr Last Name", 0.9},
        {"SP_FP_MGR_PH_TYPE", " Mgr Ph Type", 0.65},
        {"SP_FP_MGR_PHONE", " Manager Phone", 1.2},
    };
    c.printTotalLabels = {QStringLiteral(" Total # of Properties: "), QStringLiteral(" Total # of Units: ")};
    c.exportTitle = QStringLiteral("List of All Properties");
    c.exportFirstField = 1;
    // The ten headings line up one to one with the ten selectColumns that follow the key, which is
    // the column that exportFirstField 1 steps past.
    c.exportHeadings = {"Property Name", "Address", "City", "State", "Zip", "# Units", "Manager First Name",
                        "Manager Last Name", "Mgr Ph Type", "Mgr Ph Number"};
    c.exportTotalLabels = {QStringLiteral("Total # Properties : "), QStringLiteral("Total # of Units : ")};
    c.labelsTitle = QStringLiteral("List of Properties Labels");
    return c;
}

// The order of these steps matters. build() makes buttonRow, which must exist before the check box
// is added, and start() comes last so that listStatement already sees the box.
TNewListOfAllPropertiesFrm::TNewListOfAllPropertiesFrm() : TListScreen(makeConfig())
{
    NewListOfAllPropertiesFrm = this;
    build();
    cbDisplayMultipleAddresses = new QCheckBox(QStringLiteral("Display Multiple Addresses"), this);
    cbDisplayMultipleAddresses->setObjectName(QStringLiteral("cbDisplayMultipleAddresses"));
    buttonRow()->addWidget(cbDisplayMultipleAddresses);
    connect(cbDisplayMultipleAddresses, &QCheckBox::clicked, this,
            guard([this] { cbDisplayMultipleAddressesClick(); }));
    start();
}

TNewListOfAllPropertiesFrm::~TNewListOfAllPropertiesFrm()
{
    if (NewListOfAllPropertiesFrm == this)
        NewListOfAllPropertiesFrm = nullptr;
}

TNewListOfAllPropertiesFrm* TNewListOfAllPropertiesFrm::ShowList()
{
    return showListWindow(NewListOfAllPropertiesFrm);
}

TNewListOfAllPropertiesFrm* TNewListOfAllPropertiesFrm::GoToList()
{
    // Only an open window is reread before it is shown; ShowList shows it as it is.
    if (NewListOfAllPropertiesFrm)
        NewListOfAllPropertiesFrm->rereadList();
    return showListWindow(NewListOfAllPropertiesFrm);
}

QString TNewListOfAllPropertiesFrm::listStatement() const
{
    // While the box does not exist yet, the statement gives one row per property.
    return cbDisplayMultipleAddresses && cbDisplayMultipleAddresses->isChecked() ? kOnePerAddress : kOnePerProperty;
}

void TNewListOfAllPropertiesFrm::cbDisplayMultipleAddressesClick()
{
    // The box changes the statement itself, not just a filter, so the list is reopened with
    // listStatement's new text.
    reopenList();
    // The counts and the scope label follow the rows now shown, so that a print
    // right after carries totals that match its rows.
    applyCounts();
    showListScopeLabel();
}
