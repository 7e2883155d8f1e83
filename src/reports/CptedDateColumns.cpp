/*
 * Lays out and fills the eleven bordered cells of the property and inspection-date lists.
 * PrintCptedDateHeads prints the heads in centred cells, then leaves left-justified cells set for
 * the rows. PrintCptedDateRow fills one row from a column lookup into those cells, so the heads
 * are printed first.
 */
#include "CptedDateColumns.h"

#include "Dataset.h"

void SetCptedDateColumns(ReportPage& page, Justify justify)
{
    // The widths add up to 10, so the cells run from x 0.5 to 10.5; the third cell starts at 0.5 +
    // 1.75 + 1.45 = 3.7.
    static const double widths[] = {1.75, 1.45, 1.1, 1.1, 0.65, 0.95, 0.6, 0.6, 0.6, 0.6, 0.6};
    // Clearing first keeps a second call from adding another eleven cells after the first set.
    page.clearTabs();
    double x = 0.5;
    for (double w : widths) {
        page.addTab(x, justify, w, 1, Border::All, 5);
        x += w;
    }
}

void PrintCptedDateHeads(ReportPage& page, double top)
{
    SetCptedDateColumns(page, Justify::Center);
    page.setFont(QStringLiteral("Arial"), 6);
    page.moveTo(0.5, top);
    page.setBold(true);
    for (const char* h : {"Property Name", "Street Address", "Manager Name", "Manager Phone", "MgrPh1Train'g",
                          "Latest Inspection", "Ph2 Started", "Ph2 Chk Back", "Ph2 Finished", "Ph3 Meeting",
                          "Next Renewal"})
        page.printTab(QString::fromLatin1(h));
    page.setBold(false);
    page.newLine();
    SetCptedDateColumns(page, Justify::Left);
    page.setFont(QStringLiteral("Arial"), 8);
}

void PrintCptedDateRow(ReportPage& page, const std::function<QVariant(const QString&)>& value)
{
    auto text = [&value](const char* column) { return Dataset::textOf(value(QString::fromLatin1(column))); };
    auto date = [&value](const char* column) {
        const QVariant v = value(QString::fromLatin1(column));
        // A timestamp gives only its date part. A null or unconvertible value is an invalid date
        // and prints as an empty cell.
        const QDate d = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    };
    page.printTab(text("SP_FP_PROPERTY_NAME"));
    page.printTab(text("SP_FP_ADDRESS"));
    page.printTab(text("SP_FP_MGR_FIRST_NAME") + QLatin1Char(' ') + text("SP_FP_MGR_LAST_OR_COMPANY_NAME"));
    page.printTab(text("SP_FP_MGR_PH_TYPE") + QLatin1Char(' ') + text("SP_FP_MGR_PHONE"));
    page.printTab(date("SP_FP_MGR_P1_DT"));
    page.printTab(text("SP_FP_INSP_TITLE"));
    for (const char* column : {"SP_FP_INSP_START_DATE", "SP_FP_INSP_CK_BACK_DATE", "SP_FP_INSP_FINISH_DATE",
                               "SP_FP_INSP_MEETING_DATE", "SP_FP_INSP_RENEWAL_DATE"})
        page.printTab(date(column));
}
