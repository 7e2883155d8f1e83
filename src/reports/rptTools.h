#pragma once
// The report page toolkit: agency header and credit footer in portrait and
// landscape, a shaded rounded box, a picture fitted into a square box and the
// rounding of a percentage text. All positions in inches on the engine's page.
#include "ReportPage.h"

#include <QList>
#include <QString>
#include <QStringList>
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

// The page header of a portrait list: a new page when fewer than 10 lines are
// left, then at (0.5, y) the title with "   (Page #n)" in a shaded box across the
// page (Arial 10 bold), and under it boxed column heads (Arial 8 bold) of the
// given widths from x 0.5; Arial 8 and a blank line follow.
void PrintListPageHeader(ReportPage& page, const QString& title, double y, const QList<double>& widths,
                         const QStringList& heads);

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
