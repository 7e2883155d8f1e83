/*
 * Prints the one-page property profile from a PropertyProfileData read beforehand, each block at a
 * fixed x and y. A block replaces the page's tab cells through setCells, moves to its spot and
 * prints texts into the cells in order. Fonts carry over between blocks: the person, inspection
 * and names blocks print in the Arial 8 set by propertyColumns. Notes print last, only as many as
 * the lines left allow.
 */
#include "PropertyProfilePage.h"

#include "ReportPage.h"
#include "rptTools.h"

#include <initializer_list>

namespace {

const QString kArial = QStringLiteral("Arial");

// setCells passes the fields to addTab as pos, justify, width, margin, borders, shade; a cell that
// names neither margin nor borders gets margin 5 and all borders.
struct Cell {
    double pos;
    double width;
    Justify justify;
    int shade;
    int margin = 5;
    int borders = Border::All;
};

void setCells(ReportPage& p, std::initializer_list<Cell> cells)
{
    p.clearTabs();
    for (const Cell& c : cells)
        p.addTab(c.pos, c.justify, c.width, c.margin, c.borders, c.shade);
}

void printLine(ReportPage& p, std::initializer_list<QString> texts)
{
    for (const QString& t : texts)
        p.printTab(t);
    p.newLine();
}

// Ends no line, unlike printLine, so the caller goes on in the next cell.
void printBold(ReportPage& p, std::initializer_list<QString> texts)
{
    p.setBold(true);
    for (const QString& t : texts)
        p.printTab(t);
    p.setBold(false);
}

// A bold heading cell across a block.
void blockTitle(ReportPage& p, double x, double y, double width, const QString& title)
{
    // Shade 30 marks every block heading; each caller then moves to its own y.
    setCells(p, {{x, width, Justify::Center, 30}});
    p.moveTo(x, y);
    printBold(p, {title});
}

// Rows of one or two cells from y on, padded with empty rows to `rows`.
void columnRows(ReportPage& p, double y, const QList<QStringList>& lines, int rows)
{
    // Rows past `rows` are dropped and missing texts get an empty text, e.g. a four-line address
    // with rows 6 prints two empty rows; the cells' own x positions place the texts.
    p.moveTo(p.leftMargin(), y);
    for (int i = 0; i < rows; ++i) {
        const QStringList line = i < lines.size() ? lines.at(i) : QStringList();
        for (int c = 0; c < p.tabs().size(); ++c)
            p.printTab(c < line.size() ? line.at(c) : QString());
        p.newLine();
    }
}

QList<QStringList> phoneLines(const QList<ProfilePhone>& phones)
{
    QList<QStringList> out;
    for (const ProfilePhone& ph : phones)
        out << QStringList{ph.type, ph.number};
    return out;
}

void title(ReportPage& p)
{
    p.clearTabs();
    p.setFont(kArial, 12);
    p.addTab(0.5, Justify::Center, 7.5, 5, Border::All, 10);
    p.newLine();
    p.newLine();
    printBold(p, {QStringLiteral("Single-Page Property Profile")});
    p.newLine();
}

void propertyColumns(ReportPage& p, const PropertyProfileData& d)
{
    p.setFont(kArial, 8);

    // All three columns start their rows at 2.3 and get six rows, so the boxed band keeps one
    // height: the address has four or five rows, the information five.
    blockTitle(p, 0.65, 2.15, 2.4, QStringLiteral("Property Name and Address"));
    QList<QStringList> address{{d.name}, {d.address1}};
    if (!d.address2.isEmpty())
        address << QStringList{d.address2};
    address << QStringList{d.cityLine} << QStringList{d.webAddress};
    setCells(p, {{0.65, 2.4, Justify::Left, 10}});
    columnRows(p, 2.3, address, 6);

    blockTitle(p, 3.2, 2.15, 2.4, QStringLiteral("Property Information"));
    setCells(p, {{3.2, 1.2, Justify::Left, 10}, {4.4, 1.2, Justify::Left, 10}});
    columnRows(p, 2.3,
               {{QStringLiteral("Property Type"), d.type},
                {QStringLiteral("Area Name"), d.area},
                {QStringLiteral("Beat Name"), d.beat},
                {QStringLiteral("Activity Status"), d.status},
                {QStringLiteral("Number of Units"), d.units}},
               6);

    blockTitle(p, 5.75, 2.15, 2.0, QStringLiteral("Property Phone Numbers"));
    setCells(p, {{5.75, 0.8, Justify::Left, 10}, {6.55, 1.2, Justify::Left, 10}});
    columnRows(p, 2.3, phoneLines(d.phones), 6);
}

void personBlock(ReportPage& p, double y, const QString& heading, const ProfilePerson& person)
{
    blockTitle(p, 0.5, y, 3.5, heading);
    // AfterPrevious starts the second cell where the first ends: name and address from 0.5 to 2.2,
    // phones from 2.2 to 4.0.
    setCells(p, {{0.5, 1.7, Justify::Center, 30}, {TabCell::AfterPrevious, 1.8, Justify::Center, 30}});
    p.moveTo(0.5, y + 0.15);
    printBold(p, {QStringLiteral("Name & Address"), QStringLiteral("Phone Numbers")});

    // Always four rows: the empty second address line goes last.
    QList<QStringList> address{{person.name}, {person.address1}};
    if (!person.address2.isEmpty())
        address << QStringList{person.address2};
    address << QStringList{person.cityLine};
    setCells(p, {{0.5, 1.7, Justify::Left, 10}});
    columnRows(p, y + 0.3, address, 4);

    // The phones are a second pass over the same rows, back at y + 0.3, with type from 2.2 to 2.9
    // and number from 2.9 to 4.0.
    setCells(p, {{2.2, 0.7, Justify::Left, 10}, {TabCell::AfterPrevious, 1.1, Justify::Left, 10}});
    columnRows(p, y + 0.3, phoneLines(person.phones), 4);
}

void inspection(ReportPage& p, const PropertyProfileData& d)
{
    blockTitle(p, 0.5, 6.85, 3.5, QStringLiteral("Most Recent CPTED Inspection Info"));
    setCells(p, {{0.5, 1.7, Justify::Left, 10}, {2.2, 1.8, Justify::Center, 10}});
    columnRows(p, 7.0,
               {{QStringLiteral("Most Recent CPTED Inspection:"), d.inspectionTitle},
                {QStringLiteral("Phase 1 Initial Training Date"), d.p1TrainingDate},
                {QStringLiteral("Phase 2 CPTED Initial Date"), d.startDate},
                {QStringLiteral("Phase 2 CPTED Final Date"), d.finishDate},
                {QStringLiteral("Phase 3 Meeting Date"), d.meetingDate},
                {QStringLiteral("Annual Renewal Date"), d.renewalDate}},
               6);
}

void names(ReportPage& p, const PropertyProfileData& d)
{
    blockTitle(p, 0.5, 8.25, 3.5, QStringLiteral("Names Information"));
    setCells(p, {{0.5, 1.3, Justify::Left, 20},
                 {TabCell::AfterPrevious, 1.3, Justify::Left, 20},
                 {TabCell::AfterPrevious, 0.9, Justify::Center, 20}});
    p.moveTo(0.5, 8.4);
    printBold(p, {QStringLiteral("Person/Company"), QStringLiteral("Title/Phone"), QStringLiteral("Phase 1 Date")});

    // Shade 0 in the cells leaves each row's shade to setDefaultShade.
    setCells(p, {{0.5, 1.3, Justify::Left, 0},
                 {TabCell::AfterPrevious, 1.3, Justify::Left, 0},
                 {TabCell::AfterPrevious, 0.9, Justify::Center, 0}});
    p.moveTo(0.5, 8.55);
    int number = 0;
    for (const ProfileName& n : d.names) {
        ++number;
        // Every second name is shaded 10 (first 0, second 10), and a contact line under a name
        // keeps that name's shade.
        p.setDefaultShade(number % 2 == 0 ? 10 : 0);
        printLine(p, {n.name, n.title, n.p1Date});
        if (!n.contact.isEmpty())
            printLine(p, {QString(), n.contact, QString()});
    }
    p.setDefaultShade(0);
}

void statistics(ReportPage& p, const PropertyProfileData& d)
{
    blockTitle(p, 4.5, 3.75, 3.5, QStringLiteral("Calls-for-Service Stats"));

    p.setFont(kArial, 4);
    // A blank first cell, then each baseline value in a narrow unshaded cell just left of its
    // shaded bold label.
    setCells(p, {{4.5, 0.6, Justify::Center, 20},
                 {5.2, 0.25, Justify::Center, 0},
                 {5.45, 0.6, Justify::Left, 20},
                 {6.15, 0.25, Justify::Center, 0},
                 {6.4, 0.6, Justify::Left, 20},
                 {7.1, 0.3, Justify::Center, 0},
                 {7.4, 0.6, Justify::Left, 20}});
    p.moveTo(4.5, 3.9);
    p.printTab(QString());
    p.printTab(d.baselineCalls);
    printBold(p, {QStringLiteral("Calls Baseline")});
    p.printTab(d.baselineReports);
    printBold(p, {QStringLiteral("Reports Baseline")});
    p.printTab(d.baselineArrests);
    printBold(p, {QStringLiteral("Arrests Baseline")});

    // Eleven cells for the head and each month row: month, year, then count, number change and
    // percent change of calls, reports and arrests, with the percentages right-justified.
    setCells(p, {{4.5, 0.25, Justify::Center, 10, 1},
                 {4.75, 0.35, Justify::Center, 10, 1},
                 {5.2, 0.25, Justify::Center, 0, 1},
                 {5.45, 0.3, Justify::Center, 10, 1},
                 {5.75, 0.3, Justify::Right, 10, 1},
                 {6.15, 0.25, Justify::Center, 0, 1},
                 {6.4, 0.3, Justify::Center, 10, 1},
                 {6.7, 0.3, Justify::Right, 10, 1},
                 {7.1, 0.3, Justify::Center, 0, 1},
                 {7.4, 0.3, Justify::Center, 10, 1},
                 {7.7, 0.3, Justify::Right, 10, 1}});
    p.moveTo(4.5, 4.01);
    const QString change = QStringLiteral("# change"), pct = QStringLiteral("% change");
    printBold(p, {QStringLiteral("Month"), QStringLiteral("Year"), QStringLiteral("Calls"), change, pct,
                  QStringLiteral("Reports"), change, pct, QStringLiteral("Arrests"), change, pct});

    p.setFont(kArial, 6);
    p.newLine();  // back to the first cell
    p.moveTo(4.5, 4.15);
    for (const QStringList& month : d.months) {
        for (const QString& v : month)
            p.printTab(v);
        p.newLine();
    }
}

void noteRowCells(ReportPage& p)
{
    // The note cell has only its top border, so a note's wrapped lines hang under one rule.
    setCells(p, {{4.5, 0.75, Justify::Center, 10, 1},
                 {TabCell::AfterPrevious, 0.75, Justify::Center, 10, 1},
                 {TabCell::AfterPrevious, 2.0, Justify::Center, 0, 1, Border::Top}});
}

void notes(ReportPage& p, const PropertyProfileData& d)
{
    blockTitle(p, 4.5, 6.0, 3.5, QStringLiteral("Notes for this Property"));
    p.setFont(kArial, 8);
    setCells(p, {{4.5, 0.75, Justify::Center, 20}, {5.25, 0.75, Justify::Center, 20}, {6.0, 2.0, Justify::Center, 20}});
    p.moveTo(4.5, 6.15);
    printBold(p, {QStringLiteral("Note Date"), QStringLiteral("Note by"), QStringLiteral("Note")});

    noteRowCells(p);
    p.setFont(kArial, 8);
    p.moveTo(4.5, 6.4);
    for (const ProfileNote& n : d.notes) {
        // Fit is measured at the full 3.5 width against the lines left minus ten: with 25 left, a
        // note of 14 lines passes and one of 15 stops the list. The printed split has a narrower
        // first line and can run longer than measured.
        const QString text = n.text();
        // A note that does not fit ends the block; older ones are left out too.
        if (int(p.wrap(text, 8.0 - 4.5).size()) >= p.linesLeft() - 10)
            break;
        p.printTab(n.date);
        p.printTab(n.by);
        // With no cells, printLeft places the lines: the first at 6.05, right of the author cell
        // that ends at 6.0, and 1.95 wide; the rest from 4.5 at the full 3.5.
        p.clearTabs();
        const QStringList lines = profileNoteLines(p, text, 8.0 - 6.05, 8.0 - 4.5);
        for (int i = 0; i < lines.size(); ++i) {
            p.printLeft(lines.at(i), i == 0 ? 6.05 : 4.5);
            p.newLine();
        }
        if (lines.isEmpty())
            p.newLine();
        // The row cells come back for the next note's date and author.
        noteRowCells(p);
        p.newLine();
    }
    setCells(p, {{4.5, 3.5, Justify::Center, 30}});
    p.printTab(QString());
}

}  // namespace

// Finds the break by length: the text after the first wrapped line loses its leading spaces and
// then at most one line break (CRLF, CR or LF), so the second line does not open blank. E.g. if
// "ab cd" first wraps to "ab", the rest " cd" wraps from "cd". A second break, such as one from an
// empty line in the note, is kept.
QStringList profileNoteLines(const ReportPage& page, const QString& text, double firstWidth, double restWidth)
{
    const QStringList first = page.wrap(text, firstWidth);
    if (first.isEmpty())
        return {};
    // The first line is a prefix of the text; the rest flows on at the full width.
    QString rest = text.mid(first.first().size());
    qsizetype i = 0;
    while (i < rest.size() && rest.at(i) == QLatin1Char(' '))
        ++i;
    if (rest.mid(i).startsWith(QLatin1String("\r\n")))
        i += 2;
    else if (i < rest.size() && (rest.at(i) == QLatin1Char('\n') || rest.at(i) == QLatin1Char('\r')))
        ++i;
    return QStringList{first.first()} + page.wrap(rest.mid(i), restWidth);
}

// Left half: persons at 3.75, 4.75 and 5.75, inspection at 6.85, names at 8.25; right half:
// statistics at 3.75, notes at 6.0. The shadow box is drawn before the columns it frames.
void PrintPropertyProfilePage(ReportPage& p, const PropertyProfileData& d)
{
    PrintAgencyHeaderPortrait(p);
    title(p);
    DrawShadowBox(p, 0.5, 1.85, 7.5, 1.5);
    propertyColumns(p, d);
    personBlock(p, 3.75, QStringLiteral("Manager Information"), d.manager);
    personBlock(p, 4.75, QStringLiteral("Management Company Information"), d.managementCompany);
    personBlock(p, 5.75, QStringLiteral("Owner Information"), d.owner);
    inspection(p, d);
    names(p, d);
    statistics(p, d);
    notes(p, d);
    PrintFooterPortrait(p);
}
