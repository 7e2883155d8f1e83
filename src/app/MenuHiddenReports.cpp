/*
 * Builds rows that reach the older report screens and places them under "Reports1" by parent name.
 * Each command either calls RunAllPropertiesCommand with a command kind or launches one of the two
 * report option dialogs. The rows parented to "Reports1" are all hidden and disabled, so nothing
 * here can be reached unless their flags change.
 */
#include "MenuHiddenReports.h"

#include "AllPropertiesCommands.h"
#include "TReportOptionsTabRadioAllPhasesDlg.h"
#include "TReportOptionsTabRadioStatsDlg.h"

QList<MenuRow> hiddenReportsMenuRows()
{
    using K = MenuRow::Kind;
    using C = AllPropertiesCommand;
    const QString reports = QStringLiteral("Reports1");
    // Names the hidden, disabled submenu that Report1 and Export1 take as parent. Those items are
    // shown and enabled but stay unreachable while the submenu is hidden.
    const QString primary = QStringLiteral("AllPropertiesReportPrimaryAddressesOnly1");
    // Rows follow MenuRow field order: kind, name, parent, caption, shortcut, shown, enabled,
    // hint, handler.
    return {
        {K::Item, QStringLiteral("AllPropertiesReport2"), reports, QStringLiteral("All Properties Report"), {},
         MenuShown::Hidden, MenuEnabled::No, {}, [](TMainForm&) { RunAllPropertiesCommand(C::Report); }},
        {K::Menu, primary, reports, QStringLiteral("All Properties Report (displaying Primary Addresses Only)"), {},
         MenuShown::Hidden, MenuEnabled::No, {}, {}},
        {K::Item, QStringLiteral("Report1"), primary, QStringLiteral("Report"), {}, MenuShown::Yes, MenuEnabled::Yes,
         {}, [](TMainForm&) { RunAllPropertiesCommand(C::PrimaryReport); }},
        {K::Item, QStringLiteral("Export1"), primary, QStringLiteral("Export"), {}, MenuShown::Yes, MenuEnabled::Yes,
         {}, [](TMainForm&) { RunAllPropertiesCommand(C::PrimaryExport); }},
        {K::Item, QStringLiteral("AllPropertiesReport1"), reports,
         QStringLiteral("All Properties Report  (displaying All Addresses)"), {}, MenuShown::Hidden, MenuEnabled::No,
         {}, [](TMainForm&) { RunAllPropertiesCommand(C::AllAddressesReport); }},
        {K::Item, QStringLiteral("CPTEDReport1"), reports, QStringLiteral("old CPTED Report"), {}, MenuShown::Hidden,
         MenuEnabled::No, {}, [](TMainForm&) { TReportOptionsTabRadioAllPhasesDlg::launch(); }},
        {K::Item, QStringLiteral("StatsReportnew1"), reports, QStringLiteral("old Stats Report"), {},
         MenuShown::Hidden, MenuEnabled::No, {}, [](TMainForm&) { TReportOptionsTabRadioStatsDlg::launch(); }},
    };
}
