/*
 * Prints mailing labels for class attendees on the people label screen. The constructor hands the
 * attendee dataset to the base screen, turns property mode off and installs ClassLabelsLabelPrint
 * as the per-label callback. That callback prints the current row, advances, and reports through
 * valid whether another label follows. ShowFor creates the screen on the heap and shows it
 * modally.
 */
#include "TClassesLabelFrm.h"

#include "ReportPage.h"

#include <QCheckBox>
#include <QSpinBox>

TClassesLabelFrm::TClassesLabelFrm(QWidget* owner, Dataset* attendees) : TListOfPeopleLabelFrm(owner)
{
    setObjectName(QStringLiteral("ClassesLabelFrm"));
    PrepareLabelScreen(0);
    SetTitle(QStringLiteral("Classes Labels"));
    SetLabelRows(attendees);
    SetPropertyMode(false);
    PeopleLabels.onLabelPrint = [this](ReportPage& p, bool& valid) { ClassLabelsLabelPrint(p, valid); };
}

void TClassesLabelFrm::ClassLabelsLabelPrint(ReportPage& page, bool& valid)
{
    Dataset* rows = labelRows();
    // No attendees, no labels (not one label of empty lines).
    if (!rows || rows->isEmpty()) {
        valid = false;
        return;
    }
    // Reads one named column of the current attendee row as text.
    const auto t = [rows](const char* c) { return rows->asString(QLatin1String(c)); };
    QStringList lines;
    lines << t("ATTENDEES_FIRST_NAME") + QLatin1Char(' ') + t("ATTENDEES_LAST_NAME");
    const bool withProperty = cbIncludePropertyNameOnLabels->isChecked();
    if (withProperty)
        lines << t("ATTENDEES_PROP_NAME");
    lines << t("ATTENDEES_ADDRESS") << cityLine(t("ATTENDEES_CITY"), t("ATTENDEES_STATE"), t("ATTENDEES_ZIP"));
    page.setReportFont(stock->labelFont());
    printLabelLines(page, lines, edMoveThisManySpacesToTheRight->value(), edMoveThisManyLinesDown->value());
    // An empty line takes the place of the omitted property line.
    if (!withProperty)
        page.newLine();
    // Advances after printing; with three attendees, the third call moves past the last row, eof
    // turns true and valid ends the run.
    rows->next();
    valid = !rows->eof();
}

void TClassesLabelFrm::ShowFor(QWidget* owner, Dataset* attendees)
{
    auto* f = new TClassesLabelFrm(owner, attendees);
    f->ShowModal();
}
