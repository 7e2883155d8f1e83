#pragma once
// The hidden "All Properties Report" commands of the "Reports" menu: the list
// of all properties with their primary address (or every address), printed
// through TListOfAllPropertiesRpt or exported to a workbook, from
// DM2.qRptListOfAllProperties.
#include <QString>
#include <QStringList>

enum class AllPropertiesCommand {
    Report,             // "All Properties Report"
    PrimaryReport,      // "... (displaying Primary Addresses Only)" > "Report"
    PrimaryExport,      // "... (displaying Primary Addresses Only)" > "Export" (tag 100)
    AllAddressesReport, // "All Properties Report  (displaying All Addresses)"
};

// The statement the command gives the query: the seven columns that the
// report prints and the export heads, one row per property (its primary
// address) or one per address.
QString allPropertiesStatement(AllPropertiesCommand command);

// The export's headings, one per column of the statement.
const QStringList& allPropertiesExportHeadings();

// Runs the command. Errors reach the caller.
void RunAllPropertiesCommand(AllPropertiesCommand command);
