/*
 * Chooses the SQL for each all-properties command and reloads the shared report query with it. It
 * then either exports the rows to a workbook or hands the open query to the list report.
 */
#include "AllPropertiesCommands.h"

#include "DM2.h"
#include "Dataset.h"
#include "ExcelExport.h"
#include "TListOfAllPropertiesRpt.h"

#include <QCoreApplication>

QString allPropertiesStatement(AllPropertiesCommand command)
{
    // Joining PROP_ADDRESS gives one row per address of a property, sorted by property name and
    // then by the address column.
    if (command == AllPropertiesCommand::AllAddressesReport)
        return QStringLiteral("SELECT A.SP_FP_PROPERTY_NAME,P.PROP_ADDRESS1 AS SP_FP_ADDRESS, A.SP_FP_MGR_FIRST_NAME,\n"
                              "A.SP_FP_MGR_LAST_OR_COMPANY_NAME, A.SP_FP_MGR_PH_TYPE, A.SP_FP_MGR_PHONE,\n"
                              "A.SP_FP_INSP_RENEWAL_DATE\n"
                              "FROM SP_PROP_MGR_INSPEC_4_ASC A\n"
                              "JOIN PROP_ADDRESS P ON (P.PROPERTY_ID = A.SP_FP_PROPERTY_ID)\n"
                              "  ORDER BY A.SP_FP_PROPERTY_NAME, 2");
    // Only the seven columns: the export writes every column of the query
    // under its seven headings.
    return QStringLiteral("SELECT %1\nFROM SP_PROP_MGR_INSPEC_4_ASC")
        .arg(TListOfAllPropertiesRpt::columns().join(QStringLiteral(", ")));
}

const QStringList& allPropertiesExportHeadings()
{
    static const QStringList h = {"Property Name", "Address",      "Manager First Name", "Manager Last Name",
                                  "Phone Type",    "Phone Number", "Renewal Date"};
    return h;
}

void RunAllPropertiesCommand(AllPropertiesCommand command)
{
    if (!DM2)
        return;
    // The query is closed before its text changes and reopened on the new statement, so no rows of
    // an earlier command remain.
    Dataset* q = DM2->qRptListOfAllProperties;
    q->close();
    q->setSqlText(allPropertiesStatement(command));
    q->open();
    if (command == AllPropertiesCommand::PrimaryExport) {
        ExportReportToExcel(*q, 0, QStringLiteral("List of All Properties"), allPropertiesExportHeadings(), {}, {});
        return;
    }
    // Report, PrimaryReport and AllAddressesReport all reach the report, and the first two read
    // the same statement.
    TListOfAllPropertiesRpt report(QCoreApplication::instance(), q);
}
