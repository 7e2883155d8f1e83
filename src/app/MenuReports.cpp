/*
 * Builds the "Reports" and "Checkbacks" menus and the hidden "Status Report" item. Each list is a
 * parent row followed by children that name it as their parent. Most report items open their form
 * or dialog directly, while the "All Properties" variants go through RunAllPropertiesCommand with
 * a command value. The Status Report item keeps a please-wait text on the MDI host's status line
 * for the whole launch, through a scoped object.
 */
#include "MenuReports.h"

#include "AllPropertiesCommands.h"
#include "MdiHost.h"
#include "TNewCPTED_Renewals_ReportFrm.h"
#include "TNewStatsReportFrm.h"
#include "TNewListOfNotesFrm.h"
#include "TNewStatusReportFrm.h"
#include "TReportOptionsTabRadioAllPhasesDlg.h"
#include "TReportOptionsTabRadioStatsDlg.h"

namespace {

// The please-wait text stays only while the summary counts.
struct StatusLineWhile {
    // Sets the text on construction and clears it on destruction, so the status line is emptied
    // even if the launch throws.
    explicit StatusLineWhile(const QString& text) { set(text); }
    ~StatusLineWhile() { set({}); }
    static void set(const QString& text)
    {
        // With no MDI host the text is simply not shown and nothing fails.
        if (MdiHost* h = mdiHost())
            h->setStatusLine(text);
    }
};

} // namespace

QList<MenuRow> statusReportMenuRows()
{
    using K = MenuRow::Kind;
    return {
        {K::Spacer, QStringLiteral("StatusReportSpacer"), {}, {}, {}, MenuShown::Yes, MenuEnabled::No, {}, {}},
        {K::Item, QStringLiteral("StatusReport1"), {}, QStringLiteral("Status Report"), {}, MenuShown::Hidden,
         MenuEnabled::SignedOn, {}, [](TMainForm&) {
             // Declared first so that it outlives HideWelcomePanel and launch; the status line
             // clears when the lambda returns.
             StatusLineWhile wait(QStringLiteral("Please wait while the Status Report Information is being read in ... "));
             if (MdiHost* h = mdiHost())
                 h->HideWelcomePanel();
             TNewStatusReportFrm::launch();
         }},
    };
}

QList<MenuRow> reportsMenuRows()
{
    // Short names for the hidden and disabled states that most items below are given.
    const MenuShown H = MenuShown::Hidden;
    const MenuEnabled N = MenuEnabled::No;
    // One handler value, reused by the "Notes Report" item.
    const auto notes = [](TMainForm&) { TNewListOfNotesFrm::ShowList(); };
    // Returns a handler that captures the command by value, so each item keeps its own command.
    // For example, allProperties(AllPropertiesCommand::PrimaryExport) runs the primary-address
    // export when clicked.
    const auto allProperties = [](AllPropertiesCommand c) {
        return [c](TMainForm&) { RunAllPropertiesCommand(c); };
    };
    // Items given {} as their command are built with an empty handler.
    return {
        subMenu("Reports1", "", "Reports"),
        menuItem("NewListOfPropertiesReport1", "Reports1", "New List Of Properties Report", {}, H, N),
        menuItem("AllPropertiesReport2", "Reports1", "All Properties Report",
                 allProperties(AllPropertiesCommand::Report), H, N),
        subMenu("AllPropertiesReportPrimary1", "Reports1",
                "All Properties Report (displaying Primary Addresses Only)", H, N),
        menuItem("AllPropertiesReportPrimaryReport1", "AllPropertiesReportPrimary1", "Report",
                 allProperties(AllPropertiesCommand::PrimaryReport), MenuShown::Yes),
        // The item with the tag 100.
        menuItem("AllPropertiesReportPrimaryExport1", "AllPropertiesReportPrimary1", "Export",
                 allProperties(AllPropertiesCommand::PrimaryExport), MenuShown::Yes),
        menuItem("AllPropertiesReport1", "Reports1", "All Properties Report  (displaying All Addresses)",
                 allProperties(AllPropertiesCommand::AllAddressesReport), H, N),
        menuItem("AllPropertiesReportbyRenewal1", "Reports1", "All Properties Report (by Renewal)", {}, H, N),
        menuItem("CPTEDReport1", "Reports1", "old CPTED Report",
                 [](TMainForm&) { TReportOptionsTabRadioAllPhasesDlg::launch(); }, H, N),
        menuItem("StatsReportnew1", "Reports1", "old Stats Report",
                 [](TMainForm&) { TReportOptionsTabRadioStatsDlg::launch(); }, H, N),
        menuItem("NotesCheckBackReport1", "Reports1", "Notes CheckBack Report", {}, H, N),
        menuItem("CPTEDCheckBackReport1", "Reports1", "CPTED CheckBack Report", {}, H, N),
        menuItem("CustomReports1", "Reports1", "Custom Reports", notBuiltHere("Custom Reports"), H, N),
        menuItem("NewStatsReport1", "Reports1", "Stats Report", [](TMainForm&) { TNewStatsReportFrm::ShowList(); }),
        menuItem("NewCPTEDReport1", "Reports1", "CPTED Report",
                 [](TMainForm&) { TNewCPTED_Renewals_ReportFrm::ShowList(); }),
        menuItem("AuthorizationsReport1", "Reports1", "Authorizations Report",
                 notBuiltHere("Authorizations Report")),
        menuItem("NotesReport1", "Reports1", "Notes Report", notes, H, N),
        menuItem("DocumentsReport1", "Reports1", "Documents Report", notBuiltHere("Documents Report"), H, N),
        menuItem("SummaryofPropertiesbyPropertyType1", "Reports1", "Summary of Properties Report -- by Property Type",
                 notBuiltHere("Summary of Properties Report -- by Property Type")),
        menuItem("SummaryofPropertiesbyBeat2", "Reports1", "Summary of Properties Report -- by Beat",
                 notBuiltHere("Summary of Properties Report -- by Beat")),
    };
}

// The menu row itself is passed Hidden, and both items are built under it with no command
// argument.
QList<MenuRow> checkbacksMenuRows()
{
    // Hidden, and its items never had a command.
    return {
        subMenu("Checkbacks1", "", "Checkbacks", MenuShown::Hidden),
        menuItem("CPTEDInspectionCheckbackList1", "Checkbacks1", "CPTED Inspection Checkback List"),
        menuItem("NotesCheckbackList1", "Checkbacks1", "Notes Checkback List"),
    };
}
