// The four outputs of the training screen over the current class and the
// attendees it lists (title filter included): the class report, the workbook,
// the labels and the e-mail list.
#include "TTrainingClassesFrm.h"

#include "DM1.h"
#include "DM2.h"
#include "Dataset.h"
#include "ExcelExport.h"
#include "ReportShell.h"
#include "ReportSystem.h"
#include "TClassesLabelFrm.h"
#include "TEmailListDlg.h"
#include "rptTools.h"

#include <QDateTime>
#include <QLineEdit>

namespace {

// An attendee row's key, used to return to the row the user was on after the e-mail scan.
const QString kId = QStringLiteral("ATTENDEES_ID");

// Empty text when qClasses is missing, closed or without a row, so each output prints a blank
// instead of reading a row that is not there.
QString classText(const char* column)
{
    Dataset* c = DM1->qClasses;
    return c && c->isOpen() && !c->isEmpty() ? c->asString(QLatin1String(column)) : QString();
}

// Adds a null CLASSES_DATE to the empty cases; otherwise the date, at midnight, as reportDateText
// formats it.
QString classDate()
{
    Dataset* c = DM1->qClasses;
    if (!c || !c->isOpen() || c->isEmpty() || c->isNull(QStringLiteral("CLASSES_DATE")))
        return {};
    return reportDateText(QDateTime(c->asDate(QStringLiteral("CLASSES_DATE")), QTime()));
}

// Eight attendee cells, one for each heading in pageHeader and for each value a row prints (name
// plus seven fields); they add to 10.0, the width of the title cell and of the class block (2 + 2
// + 3 + 3).
const QList<double> kRowWidths = {1.5, 1.75, 1.0, 1.75, 1.0, 0.5, 0.5, 2.0};

// The first cell starts at 0.5 and each later one follows the one before; every cell is bordered
// on all sides with the given margin and shade.
void tabs(ReportPage& page, const QList<double>& widths, Justify justify, int margin, int shade)
{
    page.clearTabs();
    for (int i = 0; i < widths.size(); ++i)
        page.addTab(i == 0 ? 0.5 : TabCell::AfterPrevious, justify, widths[i], margin, Border::All, shade);
}

// Rows are left-justified, margin 1, shade 5, regular Arial 8; reapplied after the header, which
// leaves centred bold 6-point tabs, and after each new page started in the row loop.
void rowStyle(ReportPage& page)
{
    tabs(page, kRowWidths, Justify::Left, 1, 5);
    page.setFont(QStringLiteral("Arial"), 8);
    page.setBold(false);
}

// Title, class block and attendee heads; page 1 sits an inch lower, under the agency header.
void pageHeader(ReportPage& page, const QString& leader)
{
    // With y at 1.0 on page 1 and 0.0 after, the title prints at y+0.5, the class block at y+0.8
    // and the column heads at y+1.3.
    const double y = page.pageNumber() == 1 ? 1.0 : 0.0;
    page.clearTabs();
    page.setFont(QStringLiteral("Arial"), 12);
    page.addTab(0.5, Justify::Center, 10.0, 5, Border::All, 10);
    page.moveTo(0.5, y + 0.5);
    page.setBold(true);
    page.printTab(QStringLiteral("Training Class Report") + QStringLiteral("  (Page #") +
                  QString::number(page.pageNumber()) + QLatin1Char(')'));
    page.newLine();

    page.setFont(QStringLiteral("Arial"), 8);
    tabs(page, {2.0, 2.0, 3.0, 3.0}, Justify::Center, 5, 10);
    page.moveTo(0.5, y + 0.8);
    page.setBold(true);
    for (const char* h : {"Class Led By", "Class Date", "Class Location", "Class Comments"})
        page.printTab(QLatin1String(h));
    page.newLine();
    page.printTab(leader);
    page.printTab(classDate());
    page.printTab(classText("CLASSES_LOCATION"));
    page.printTab(classText("CLASSES_COMMENTS"));
    page.newLine();

    tabs(page, kRowWidths, Justify::Center, 1, 5);
    page.setFont(QStringLiteral("Arial"), 6);
    page.setBold(true);
    page.moveTo(0.5, y + 1.3);
    for (const char* h : {"Attendee Name", "Property Name", "Phone Number", "Street Address", "City", "State/Prov",
                          "Zip/PC", "Comments"})
        page.printTab(QLatin1String(h));
    page.newLine();
    rowStyle(page);
}

} // namespace

// Prints the class and its listed attendees in landscape; the agency query is opened before the
// report only when closed, and closed after it.
void TTrainingClassesFrm::BitBtn4Click()
{
    Dataset* agency = DM2 ? DM2->qRptAgency : nullptr;
    const QString leader = classLeader();
    Dataset* list = qAttendees;
    ReportShell shell;
    shell.onReportBefore = [agency](ReportPage&) {
        if (agency && !agency->isOpen())
            agency->open();
    };
    shell.onReportHeader = [](ReportPage& page) { PrintAgencyHeaderLandscape(page); };
    shell.onPageHeader = [leader](ReportPage& page) { pageHeader(page, leader); };
    shell.onRowPrint = [list](ReportPage& page, bool& valid) {
        valid = false;
        // Rows start at 2.45 on page 1 and 1.45 later, just under the column heads at 2.3 and 1.3.
        page.moveTo(0.5, page.pageNumber() == 1 ? 2.45 : 1.45);
        rowStyle(page);
        Dataset::ControlsGuard guard(list);
        for (list->first(); !list->eof(); list->next()) {
            // With fewer than seven lines left, the row goes on a new page, at 1.45 with the row
            // style set again.
            if (page.linesLeft() < 7) {
                page.newPage();
                page.moveTo(0.5, 1.45);
                rowStyle(page);
            }
            const auto t = [list](const char* c) { return list->asString(QLatin1String(c)); };
            page.printTab(t("ATTENDEES_FIRST_NAME") + QLatin1Char(' ') + t("ATTENDEES_LAST_NAME"));
            for (const char* c : {"ATTENDEES_PROP_NAME", "ATTENDEES_PHONE", "ATTENDEES_ADDRESS", "ATTENDEES_CITY",
                                  "ATTENDEES_STATE", "ATTENDEES_ZIP", "ATTENDEES_COMMENT"})
                page.printTab(t(c));
            page.newLine();
        }
    };
    shell.onPageFooter = [](ReportPage& page) { PrintFooterLandscape(page); };
    // The agency query is closed whether or not onReportBefore opened it.
    shell.onReportAfter = [agency](ReportPage&) {
        if (agency)
            agency->close();
    };
    ReportSystem rs;
    rs.setupCaption = QStringLiteral("Report Setup");
    rs.orientation = ReportOrientation::Landscape;
    rs.parent = this;
    rs.execute(shell);
}

// Exports the listed attendees with nine heads, the name split into first and last, under the
// class lines, with the count taken from edAttendeesCount's text.
void TTrainingClassesFrm::BitBtn5Click()
{
    Dataset::ControlsGuard guard(qAttendees);
    ExportReportToExcel(*qAttendees, 3, QStringLiteral("List of Attendees"),
                        {QStringLiteral("First Name"), QStringLiteral("Last Name"), QStringLiteral("Property Name"),
                         QStringLiteral("Phone Number"), QStringLiteral("Street Address"), QStringLiteral("City"),
                         QStringLiteral("State/Prov"), QStringLiteral("Zip/PC"), QStringLiteral("Comments/Misc")},
                        {QStringLiteral("Class By : ") + classLeader(), QStringLiteral("Class Date : ") + classDate(),
                         QStringLiteral("Class Location : ") + classText("CLASSES_LOCATION"),
                         QStringLiteral("Class Comments : ") + classText("CLASSES_COMMENTS")},
                        {QStringLiteral("Total # Attendees : ") + edAttendeesCount->text()});
}

void TTrainingClassesFrm::BitBtn2Click() { TClassesLabelFrm::ShowFor(this, qAttendees); }

QString TTrainingClassesFrm::emailListText()
{
    QStringList addresses;
    // The current attendee's id, 0 when the list is empty, so the cursor can be put back after the
    // scan moves it.
    const int current = qAttendees->isEmpty() ? 0 : qAttendees->asInt(kId);
    {
        Dataset::ControlsGuard guard(qAttendees);
        for (qAttendees->first(); !qAttendees->eof(); qAttendees->next()) {
            const QString a = qAttendees->asString(QStringLiteral("ATTENDEES_EMAIL"));
            // Attendees without an address add no empty entry.
            if (!a.isEmpty())
                addresses << a;
        }
        // An id of 0 skips the locate, leaving the cursor where the scan ended.
        if (current)
            qAttendees->locate(kId, current);
    }
    return TEmailListDlg::joinAddresses(addresses);
}

void TTrainingClassesFrm::BitBtn9Click() { TEmailListDlg::Show(emailListText()); }
