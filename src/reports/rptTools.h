#pragma once
// The report page toolkit: agency header and credit footer in portrait and
// landscape, a shaded rounded box, a picture fitted into a square box and the
// rounding of a percentage text. All positions in inches on the engine's page.
#include "ReportPage.h"

#include <QString>
#include <functional>

// What the agency header prints: the agency row (key 1) and the signed-on user's area.
struct AgencyHeaderInfo {
    QString name;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString zip;
    QString userAreaName;  // "ALL" prints the address lines
};

// The header asks this each time it prints (so the user's area is read afresh).
// The program installs one that reads the report agency dataset and the main
// window's user area; without one the header prints empty name and no address.
using AgencyHeaderProvider = std::function<AgencyHeaderInfo()>;
AgencyHeaderProvider setAgencyHeaderProvider(AgencyHeaderProvider provider);  // returns the previous one
AgencyHeaderInfo currentAgencyHeaderInfo();

void PrintAgencyHeaderPortrait(ReportPage& page);
void PrintAgencyHeaderLandscape(ReportPage& page);
void PrintFooterPortrait(ReportPage& page);
void PrintFooterLandscape(ReportPage& page);
void DrawShadowBox(ReportPage& page, double x, double y, double width, double height);
void PrintPicture(ReportPage& page, const QString& fileName, double top, double left, double box);

// A percentage text rounded to a whole number, halves to the even one; "0" outside
// -999..999. A text that is not a number (an empty one too) throws AppError: callers
// guard where a value may be empty.
QString RoundedIntText(const QString& text);

// A number as a whole number right-aligned in `width` places, as the totals of
// the statistics screens show it ("%5.0f"): halves away from zero (as the grids'
// display formats round), never "-0"; a value that is not finite shows as 0.
QString WholeNumberText(double value, int width);

// The footer's one credit line.
QString creditLine();
// The header's date and time texts (system short date, system time).
QString reportDateText(const QDateTime& when);
QString reportTimeText(const QDateTime& when);
