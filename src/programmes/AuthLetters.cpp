/*
 * Draws the trespass authorization letter onto a ReportPage. AuthLetterPictures::load decodes the
 * three JPEG pictures once, bounded in bytes, pixels and decoded size, and printAuthLetter then
 * takes them with one report row per letter. Each letter places the pictures at fixed 600-dpi
 * rectangles, then writes text blocks, setting margins and moving to a position in inches before
 * each one. It reads the custom message, the beat's officer, the beat's name and the area's
 * division on the given connection. Font, bold and italic are set explicitly for each block.
 */
#include "AuthLetters.h"

#include "Dataset.h"
#include "Errors.h"
#include "OutsideFiles.h"
#include "LabelControls.h"
#include "ReportPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

const QString kCourier = QStringLiteral("Courier New");
// A letter head is a few hundred kilobytes; anything far larger is refused
// before it is decoded.
constexpr qint64 kMaxPictureBytes = 32ll * 1024 * 1024;
// Checked against the size read from the file's header, before any pixels are decoded.
constexpr int kMaxPicturePixels = 8000; // each side
// Passed to QImageReader::setAllocationLimit, which is process-wide: every later image read in the
// program runs under this limit in megabytes.
constexpr int kAllocationLimitMb = 256;

// `printed` is the picture's rectangle on the letter in 600-dpi pixels: the
// picture is decoded at that size at most, so memory follows the letter, not
// the file's pixels.
QImage loadPicture(const QString& folder, const QString& name, QSize printed)
{
    const QString file = QDir(folder).filePath(name);
    const QFileInfo info(file);
    // A missing file is not an error; the null image makes picture() skip it.
    if (!info.exists())
        return {};
    const QString shown = QDir::toNativeSeparators(file);
    QFile f;
    outsidefiles::openRegular(f, file);
    // Example: a 40 MB file exceeds 32 x 1024 x 1024 bytes, and the message names a limit of 32
    // MB.
    if (f.size() > kMaxPictureBytes)
        throw AppError(QStringLiteral("The picture %1 is not a picture file of at most %2 MB")
                           .arg(shown)
                           .arg(kMaxPictureBytes / (1024 * 1024)));
    QImageReader::setAllocationLimit(kAllocationLimitMb);
    QImageReader reader(&f, "jpeg");
    // Orientation tags in the file are not applied, so the stored pixels are drawn as they are.
    reader.setAutoTransform(false);
    // Read from the header without decoding; an invalid size skips the scaling below.
    const QSize size = reader.size();
    if (size.width() > kMaxPicturePixels || size.height() > kMaxPicturePixels)
        throw AppError(QStringLiteral("The picture %1 is larger than %2 x %2 pixels").arg(shown).arg(kMaxPicturePixels));
    if (size.isValid())
        reader.setScaledSize(size.boundedTo(printed));
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw AppError(QStringLiteral("Cannot read the picture %1: %2").arg(shown, reader.errorString()));
    // One pixel format for every picture handed to the page.
    return image.convertToFormat(QImage::Format_RGB32);
}

// The first row of a statement with one bound value; empty texts for none.
QVariantMap firstRow(Connection& db, const QString& sql, const QString& param, const QVariant& value)
{
    Dataset q(&db);
    q.setSqlText(sql);
    // An empty param binds nothing, as for the unfiltered AUTH_MESSAGES read.
    if (!param.isEmpty())
        q.setParam(param, value);
    q.open();
    QVariantMap row;
    // Every column as text; no row gives an empty map, whose value() then yields empty strings on
    // the letter.
    if (!q.isEmpty())
        for (const QString& c : q.columnNames())
            row.insert(c, q.asString(c));
    q.close();
    return row;
}

void line(ReportPage& page, const QString& text) { page.println(text); }

// A plain text followed on the same line by a bold one.
void plainThenBold(ReportPage& page, const QString& plain, const QString& bold)
{
    page.setBold(false);
    page.print(plain);
    page.setBold(true);
    page.print(bold);
    // Reset so the next line starts plain.
    page.setBold(false);
    page.newLine();
}

// Inches from the letter's 600-dots-per-inch rectangles.
void picture(ReportPage& page, const QImage& image, int l, int t, int r, int b)
{
    // The rectangle's edges are divided by 600 to give inches; the header's left edge of 850
    // becomes about 1.42 in.
    if (!image.isNull())
        page.stretchDraw(l / 600.0, t / 600.0, r / 600.0, b / 600.0, image);
}

} // namespace

AuthLetterPictures AuthLetterPictures::load(const QString& folder)
{
    AuthLetterPictures p;
    // Each bound is the width and height of the rectangle printAuthLetter draws the picture into.
    // For the header that is 3740 - 850 = 2890 by 1245 - 100 = 1145, so the two sets of numbers
    // must change together.
    p.header = loadPicture(folder, QStringLiteral("KV_HEADER_1.jpg"), QSize(3740 - 850, 1245 - 100));
    p.seal = loadPicture(folder, QStringLiteral("KV_CITY_SEAL_1.jpg"), QSize(1318 - 400, 5968 - 5050));
    p.badge = loadPicture(folder, QStringLiteral("KV_PD_BADGE_1.jpg"), QSize(4139 - 3500, 6018 - 5100));
    return p;
}

QString authWebAddress() { return QStringLiteral("https://www.kelverton.gov/trespass"); }

QString fullName(const QString& first, const QString& last)
{
    // ("Ann", "Lee") gives "Ann Lee"; ("", "Lee") gives "Lee" with no leading space.
    return first.isEmpty() ? last : first + QLatin1Char(' ') + last;
}

void printAuthLetter(ReportPage& page, Connection& db, const AuthLetterRow& row, const AuthLetterPictures& pictures,
                     bool addressPage)
{
    // Pictures come first; each rectangle is given in 600-dpi pixels and turned into inches by
    // picture().
    picture(page, pictures.header, 850, 100, 3740, 1245);
    picture(page, pictures.seal, 400, 5050, 1318, 5968);
    picture(page, pictures.badge, 3500, 5100, 4139, 6018);

    // Margins first, then the cursor: the text starts 2.75 in down, below the header picture,
    // which ends at 1245 / 600, about 2.08 in.
    page.setLeftMargin(0.5);
    page.setRightMargin(0.5);
    page.setTopMargin(2.75);
    page.setBottomMargin(0.5);
    page.moveTo(0.5, 2.75);
    page.setFont(kCourier, 12);
    page.setBold(true);
    line(page, QStringLiteral("    Protect Your Tenants! Protect Your Property! Protect Yourself!"));
    page.setFont(kCourier, 11);
    page.newLine();
    // Each empty entry prints a blank line.
    for (const char* text : {"    The City of Kelverton provides you with an effective law to protect",
                             "    against trespassers. KVMC 17.16, the no trespassing ordinance has",
                             "    only two requisites:", "",
                             "       1. Post a specific KVMC 17.16 No Trespassing Signs on Property ", "",
                             "       2. Sign an authorization letter empowering KVPD to arrest ",
                             "          trespassers on your property", "",
                             "    For your convenience, it is now possible to implement an authorization",
                             "    letter via the Internet.", ""})
        line(page, QString::fromLatin1(text));
    plainThenBold(page, QStringLiteral("    1. Go to this website:   "), authWebAddress());
    page.newLine();
    line(page, QStringLiteral("    2. Type in the Address of the property:"));
    page.setBold(true);
    line(page, QStringLiteral("          ") + row.propAddress1);
    line(page, QStringLiteral("          ") + cityLine(row.propCity, row.propState, row.propZip));
    page.setBold(false);
    page.newLine();
    plainThenBold(page, QStringLiteral("    3. Type in the specific Property ID:  "), row.idNum);

    // A smaller bold italic note; both flags are cleared afterwards, before the normal text
    // resumes.
    page.setFont(kCourier, 10);
    page.setBold(true);
    page.setItalic(true);
    line(page, QStringLiteral("        ** Please note that this Property ID # corresponds to your property's"));
    line(page, QStringLiteral("           APN ") + row.apn + QStringLiteral(" and is used to confirm your property's identity."));
    line(page, QStringLiteral("           You MUST use this Property ID # on the authorization website or your"));
    line(page, QStringLiteral("           Trespass Authorization Letter will NOT be accepted."));
    page.setBold(false);
    page.setItalic(false);

    page.setFont(kCourier, 11);
    page.newLine();
    line(page, QStringLiteral("    Utilizing this ordinance can be an effective tool to combat invasive"));
    line(page, QStringLiteral("    crimes on your property including trespasses, burglaries, vandalism,"));
    line(page, QStringLiteral("    drug sales, prostitution, and gang violence."));
    page.newLine();

    // Read afresh for every letter: the editor may have changed it meanwhile.
    const QVariantMap message = firstRow(db, QStringLiteral("SELECT * FROM AUTH_MESSAGES"), {}, {});
    page.setBold(true);
    line(page, message.value(QStringLiteral("MESSAGE_LINE1")).toString());
    line(page, message.value(QStringLiteral("MESSAGE_LINE2")).toString());
    page.setBold(false);

    // The officer is chosen by the row's beat and the division by its area; a lookup that finds no
    // row leaves its lines empty.
    const QVariantMap slo = firstRow(db, QStringLiteral("SELECT * FROM SLO_INFO\n   WHERE SLO_BEAT_ID = :SP_BEAT_ID"),
                                     QStringLiteral("SP_BEAT_ID"), row.beatId);
    const QString beatName = firstRow(db, QStringLiteral("SELECT BEAT_NAME FROM BEAT\n   WHERE BEAT_ID =:BID "),
                                      QStringLiteral("BID"), row.beatId)
                                 .value(QStringLiteral("BEAT_NAME"))
                                 .toString();
    const QVariantMap div = firstRow(db, QStringLiteral("SELECT * FROM DIV_INFO\n   WHERE DIV_AREA_ID = :SP_AREA_ID"),
                                     QStringLiteral("SP_AREA_ID"), row.areaId);
    // Shorthands for a column of the officer or division row as text, empty when that column is
    // absent.
    const auto s = [&slo](const char* c) { return slo.value(QLatin1String(c)).toString(); };
    const auto d = [&div](const char* c) { return div.value(QLatin1String(c)).toString(); };
    const QString owner = fullName(row.ownerFirst, row.ownerLast);

    // Between the seal and the badge.
    page.setTopMargin(8.75);
    page.setLeftMargin(2.75);
    page.moveTo(2.75, 8.75);
    page.setFont(kCourier, 10);
    page.setBold(true);
    line(page, d("DIV_NAME"));
    page.setFont(kCourier, 8);
    line(page, d("DIV_ADDR1"));
    line(page, d("DIV_CITY_ST_ZIP"));
    plainThenBold(page, QStringLiteral("Basic Car Area: "), beatName);
    page.newLine();
    page.setFont(kCourier, 10);
    page.setBold(true);
    line(page, QStringLiteral("Senior Lead Officer Information"));
    page.setFont(kCourier, 8);
    plainThenBold(page, QStringLiteral("Officer Name: "), s("SLO_NAME"));
    plainThenBold(page, QStringLiteral("Office Phone: "), s("SLO_PHONE1"));
    plainThenBold(page, QStringLiteral("Cell Phone: "), s("SLO_PHONE2"));
    plainThenBold(page, QStringLiteral("Email: "), s("SLO_EMAIL1"));
    page.newLine();
    plainThenBold(page, QStringLiteral("Owner: "), owner);
    plainThenBold(page, QStringLiteral("APN: "), row.apn);

    // The pictures' captions: fixed columns of a fixed-pitch line.
    page.setFont(kCourier, 10);
    page.setTopMargin(10.25);
    page.setLeftMargin(0.75);
    page.moveTo(0.75, 10.25);
    page.newLine();
    // Builds one line from (1-based column, word) pairs by padding the text so far with spaces to
    // column - 1, then appending the word. Example: {7, "City of"} gives six spaces plus "City of"
    // (13 chars), and padding to 64 puts the next word at column 65. A text already past the
    // column is not cut, so the word then follows it directly.
    auto columns = [](const QList<QPair<int, QString>>& parts) {
        QString text;
        for (const auto& [at, word] : parts)
            text = text.leftJustified(at - 1, QLatin1Char(' ')) + word;
        return text;
    };
    line(page, columns({{7, QStringLiteral("City of")}, {65, QStringLiteral("Kelverton")}}));
    line(page, columns({{5, QStringLiteral("Kelverton")}, {62, QStringLiteral("Police Department")}}));

    // Without the address page the letter ends here.
    if (!addressPage)
        return;
    // The address page: sender lines at the top left, and the owner's name and address in bold,
    // 3.75 in across and 1.75 in down.
    page.newPage();
    page.setLeftMargin(0.75);
    page.setRightMargin(0.5);
    page.setTopMargin(0.5);
    page.setBottomMargin(0.5);
    page.moveTo(0.75, 0.5);
    page.setFont(kCourier, 8);
    line(page, QStringLiteral("Kelverton Police Department"));
    line(page, d("DIV_NAME"));
    line(page, d("DIV_ADDR1"));
    line(page, d("DIV_CITY_ST_ZIP"));
    line(page, QStringLiteral("Basic Car Area: ") + beatName);
    page.setLeftMargin(3.75);
    page.setTopMargin(1.75);
    page.moveTo(3.75, 1.75);
    page.setFont(kCourier, 12);
    page.setBold(true);
    line(page, owner);
    line(page, row.ownerAddress1);
    line(page, cityLine(row.ownerCity, row.ownerState, row.ownerZip));
    page.setBold(false);
}
