#include "MenuReports.h"

#include "MdiHost.h"
#include "TCustomReportsFrm.h"
#include "TNewListOfDocumentsFrm.h"
#include "TPropertySummaryFrm.h"
#include "TNewCPTED_Renewals_ReportFrm.h"
#include "TNewStatsReportFrm.h"
#include "TNewListOfNotesFrm.h"
#include "TNewStatusReportFrm.h"

namespace {

// The please-wait text stays only while the summary counts.
struct StatusLineWhile {
    explicit StatusLineWhile(const QString& text) { set(text); }
    ~StatusLineWhile() { set({}); }
    static void set(const QString& text)
    {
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
             StatusLineWhile wait(QStringLiteral("Please wait while the Status Report Information is being read in ... "));
             if (MdiHost* h = mdiHost())
                 h->HideWelcomePanel();
             TNewStatusReportFrm::launch();
         }},
    };
}

QList<MenuRow> reportsMenuRows()
{
    using K = MenuRow::Kind;
    return {
        {K::Menu, QStringLiteral("Reports1"), {}, QStringLiteral("Reports"), {}, MenuShown::Yes,
         MenuEnabled::SignedOn, {}, {}},
        {K::Item, QStringLiteral("CustomReports1"), QStringLiteral("Reports1"), QStringLiteral("Custom Reports"), {},
         MenuShown::Hidden, MenuEnabled::No, {}, [](TMainForm&) { TCustomReportsFrm::launch(); }},
        {K::Item, QStringLiteral("NewStatsReport1"), QStringLiteral("Reports1"), QStringLiteral("Stats Report"), {},
         MenuShown::Yes, MenuEnabled::Yes, {}, [](TMainForm&) { TNewStatsReportFrm::ShowList(); }},
        {K::Item, QStringLiteral("NewCPTEDReport1"), QStringLiteral("Reports1"), QStringLiteral("CPTED Report"), {},
         MenuShown::Yes, MenuEnabled::Yes, {}, [](TMainForm&) { TNewCPTED_Renewals_ReportFrm::ShowList(); }},
        {K::Item, QStringLiteral("NotesReport1"), QStringLiteral("Reports1"), QStringLiteral("Notes Report"), {},
         MenuShown::Hidden, MenuEnabled::No, {}, [](TMainForm&) { TNewListOfNotesFrm::ShowList(); }},
        {K::Item, QStringLiteral("DocumentsReport1"), QStringLiteral("Reports1"), QStringLiteral("Documents Report"),
         {}, MenuShown::Hidden, MenuEnabled::No, {}, [](TMainForm&) { TNewListOfDocumentsFrm::ShowList(); }},
        {K::Item, QStringLiteral("SummaryofPropertiesbyPropertyType1"), QStringLiteral("Reports1"),
         QStringLiteral("Summary of Properties Report -- by Property Type"), {}, MenuShown::Yes, MenuEnabled::Yes, {},
         [](TMainForm&) { TPropertySummaryFrm::ShowByType(); }},
        {K::Item, QStringLiteral("SummaryofPropertiesbyBeat2"), QStringLiteral("Reports1"),
         QStringLiteral("Summary of Properties Report -- by Beat"), {}, MenuShown::Yes, MenuEnabled::Yes, {},
         [](TMainForm&) { TPropertySummaryFrm::ShowByBeat(); }},
    };
}
