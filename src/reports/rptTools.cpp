/*
 * Shared drawing helpers for reports, with all positions in inches. The agency header and credit
 * footer each come in portrait and landscape forms that run the same code with a Layout of
 * positions. On each print the header fetches its data from a replaceable provider. The file also
 * has a silver-shadowed rounded box, a picture scaled into a square, whole-number and percentage
 * texts, and a list page header with a title bar and a row of bordered column heads.
 */
#include "rptTools.h"

#include "Program.h"

#include "Errors.h"

#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {
// A function-local static exists before its first use, whatever the order of static
// initialisation; it stays empty until setAgencyHeaderProvider stores one.
AgencyHeaderProvider& provider()
{
    static AgencyHeaderProvider p;
    return p;
}

struct Layout {
    double centre;
    double right;
    double barWidth;
    double barFontSize;
    double ruleY;    // the credit footer's rule
    double creditY;  // and its line
};
// Both layouts start the bar at 0.5, so centre is 0.5 plus half the bar width and right is its far
// edge: portrait 0.5 + 7.5/2 = 4.25 and 0.5 + 7.5 = 8.0; landscape 5.5 and 10.5.
constexpr Layout kPortrait{4.25, 8.0, 7.5, 10, 10.25, 10.45};
constexpr Layout kLandscape{5.5, 10.5, 10.0, 8, 7.75, 7.95};

const QString kArial = QStringLiteral("Arial");

// "City, State Zip" with only the parts entered: nothing (not a lone ",") for
// an agency whose address is not entered yet.
QString cityLine(const AgencyHeaderInfo& info)
{
    // An empty state with zip "12345" joins to " 12345" and trims to "12345"; with the city empty
    // too the result is "12345", and with everything empty it is "".
    const QString stateZip = QStringList{info.state, info.zip}.join(QLatin1Char(' ')).trimmed();
    QStringList parts;
    for (const QString& p : {info.city, stateZip})
        if (!p.trimmed().isEmpty())
            parts << p;
    return parts.join(QStringLiteral(", "));
}

void printAgencyHeader(ReportPage& page, const Layout& l)
{
    const AgencyHeaderInfo info = currentAgencyHeaderInfo();

    page.newLine();
    page.newLine();
    page.setFont(kArial, 14);
    page.setBold(true);
    page.printCenter(info.name, l.centre);
    page.setBold(false);
    page.setFont(kArial, 10);

    // Only a user whose area is "ALL" gets the address lines; any other user sees the agency name
    // alone above the date line.
    if (info.userAreaName == QLatin1String("ALL")) {
        page.newLine();
        page.printCenter(info.address1, l.centre);
        page.newLine();
        if (!info.address2.isEmpty()) {
            page.printCenter(info.address2, l.centre);
            page.newLine();
        }
        page.printCenter(cityLine(info), l.centre);
    }

    // The date is printed at the left margin and the time right-aligned at l.right, on the same
    // line.
    const QDateTime when = page.reportDateTime();
    page.printLeft(reportDateText(when), 0.5);
    page.printRight(reportTimeText(when), l.right);

    page.newLine();
    page.clearTabs();
    // One bordered tab spanning the bar width, printed empty, draws a boxed strip under the date
    // line.
    page.addTab(0.5, Justify::Left, l.barWidth, 1, Border::All, 40);
    page.setFont(kArial, l.barFontSize);
    page.printTab(QString());
    page.newLine();
}

void printFooter(ReportPage& page, const Layout& l)
{
    // The rule runs from the left margin to l.right and falls 0.01 over its length.
    page.drawLine(0.5, l.ruleY, l.right, l.ruleY + 0.01);
    page.setFont(kArial, 6);
    page.moveTo(0.5, l.creditY);
    page.printCenter(creditLine(), l.centre);
}
}  // namespace

AgencyHeaderProvider setAgencyHeaderProvider(AgencyHeaderProvider p)
{
    // The old provider is moved out before the new one goes in, so the caller gets it back and can
    // restore it later.
    AgencyHeaderProvider old = std::move(provider());
    provider() = std::move(p);
    return old;
}

// With no provider, every field is an empty string, so the header prints no name and no address.
AgencyHeaderInfo currentAgencyHeaderInfo() { return provider() ? provider()() : AgencyHeaderInfo{}; }

QString reportDateText(const QDateTime& when) { return QLocale::system().toString(when.date(), QLocale::ShortFormat); }

QString reportTimeText(const QDateTime& when)
{
    // The long time format without the zone name that Qt appends to it.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // In Qt time formats "t" stands for the time zone, so removing it drops the zone; "h:mm:ss AP
    // t" becomes "h:mm:ss AP " and trimmed() removes the trailing space.
    format.remove(QLatin1Char('t'));
    return QLocale::system().toString(when.time(), format.trimmed());
}

QString creditLine()
{
    return QString::fromUtf8("Wardmere Quorvane\u2122 Software  \u00A9 1996-2009 Tarnwick Software.   "
                             "Free support at %1 or call %2.")
        .arg(QLatin1String(kMakerWebSite), QLatin1String(kMakerSupportPhone));
}

void PrintAgencyHeaderPortrait(ReportPage& page) { printAgencyHeader(page, kPortrait); }
void PrintAgencyHeaderLandscape(ReportPage& page) { printAgencyHeader(page, kLandscape); }
void PrintFooterPortrait(ReportPage& page) { printFooter(page, kPortrait); }
void PrintFooterLandscape(ReportPage& page) { printFooter(page, kLandscape); }

void DrawShadowBox(ReportPage& page, double x, double y, double width, double height)
{
    // The silver shadow is drawn first, shifted 0.05 right and down; the white box, 0.05 smaller
    // at the original corner, then covers all of it except a 0.05 strip along the right and
    // bottom.
    const QColor silver(192, 192, 192);
    page.setPen(silver, page.pen().width);
    page.setBrush(silver);
    page.roundRect(x + 0.05, y + 0.05, x + width, y + height, 0.25, 0.25);
    page.setPen(Qt::black, 2);
    page.setBrush(Qt::white);
    page.roundRect(x, y, x + width - 0.05, y + height - 0.05, 0.25, 0.25);
}

void PrintPicture(ReportPage& page, const QString& fileName, double top, double left, double box)
{
    // An empty name or a file that does not exist draws nothing.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    // The type follows the name as written: ".JPG" is neither.
    QImage image;
    // The extension is matched anywhere in the path and case-sensitively; a name that matches
    // neither leaves the image null, so nothing is drawn.
    if (fileName.contains(QLatin1String(".jpg")) || fileName.contains(QLatin1String(".jpeg"))) {
        if (image.load(fileName, "JPEG"))
            image = image.convertToFormat(QImage::Format_RGB32);
    } else if (fileName.contains(QLatin1String(".bmp"))) {
        image.load(fileName, "BMP");
    }
    if (image.isNull() || image.width() <= 0 || image.height() <= 0 || box <= 0)
        return;
    const double w = image.width(), h = image.height();
    // Pixels count as 96 per inch, and scale is how many times the longer side exceeds the box, so
    // that side fills the box exactly and the aspect is kept. For 369 by 353 into a 2-inch box,
    // 3.84/2 gives scale 1.92, dw 2.0 and dh about 1.91, centred in the box.
    const double scale = std::max(w, h) / 96.0 / box;
    const double dw = w / 96.0 / scale, dh = h / 96.0 / scale;
    const double cx = left + box / 2, cy = top + box / 2;
    page.stretchDraw(cx - dw / 2, cy - dh / 2, cx + dw / 2, cy + dh / 2, image);
}

QString WholeNumberText(double value, int width)
{
    // Non-finite input becomes 0; std::round sends halves away from zero (2.5 gives 3, -2.5 gives
    // -3). rightJustified pads but never cuts, so 123456 in width 5 stays six characters.
    double rounded = std::isfinite(value) ? std::round(value) : 0.0;
    if (rounded == 0.0)
        rounded = 0.0; // -0 prints as 0
    return QString::number(rounded, 'f', 0).rightJustified(width, QLatin1Char(' '));
}

QString RoundedIntText(const QString& text)
{
    // Only sign, digits, the decimal separator and an exponent make a number:
    // "1,000" and "inf" are not accepted as percentages.
    QLocale locale = QLocale::system();
    // With group separators rejected, "1,000" fails to parse and throws instead of reading as
    // 1000.
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        throw AppError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    // nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::nearbyint(value);
    // 999.5 rounds to 1000 and so prints as "0"; -999.4 rounds to -999 and is kept.
    if (rounded < -999 || rounded > 999)
        return QStringLiteral("0");
    return QString::number(static_cast<int>(rounded));
}

void PrintListPageHeader(ReportPage& page, const QString& title, double y, const QList<double>& widths,
                         const QStringList& heads)
{
    const QString arial = QStringLiteral("Arial");
    // A header starting with fewer than 10 lines left goes to a new page so it does not sit apart
    // from its rows.
    if (page.linesLeft() < 10)
        page.newPage();
    page.clearTabs();
    page.setFont(arial, 10);
    page.addTab(0.5, Justify::Center, 7.5, 5, Border::All, 10);
    page.moveTo(0.5, y);
    page.setBold(true);
    // The page number is read when the header prints, so it follows any new page started above.
    page.printTab(QStringLiteral("%1   (Page #%2)").arg(title).arg(page.pageNumber()));
    page.setBold(false);
    page.newLine();
    page.setFont(arial, 8);
    page.clearTabs();
    // The column tabs sit edge to edge from the left margin: widths {1, 2} give tabs at 0.5 and
    // 1.5.
    double x = 0.5;
    for (double w : widths) {
        page.addTab(x, Justify::Left, w, 1, Border::All, 5);
        x += w;
    }
    page.setBold(true);
    for (const QString& head : heads)
        page.printTab(head);
    page.setBold(false);
    page.newLine();
    page.setFont(arial, 8);
    // A blank line separates the column heads from the first row.
    page.newLine();
}
