#include "XlsxWriter.h"

#include "Errors.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTime>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;
constexpr int kMaxText = 32767;       // the most a cell holds
constexpr double kMaxWidth = 255.0;

QString lxwText(lxw_error e) { return QString::fromUtf8(lxw_strerror(e)); }

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || c >= 0x1F000;
}

// Characters of the longest line, wide characters counting twice.
int textLength(QStringView s)
{
    int longest = 0, line = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (c == u'\n') {
            longest = std::max(longest, line);
            line = 0;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i].unicode(), s[i + 1].unicode());
            ++i;
        }
        line += isWide(c) ? 2 : 1;
    }
    return std::max(longest, line);
}

int numberLength(double v)
{
    if (v == std::floor(v) && std::fabs(v) < 1e11)
        return int(QString::number(qint64(v)).size());
    return int(QString::number(v, 'g', 10).size());
}

lxw_datetime toLxw(const QDate& d, const QTime& t)
{
    lxw_datetime r{};
    r.year = d.year();
    r.month = d.month();
    r.day = d.day();
    if (t.isValid()) {
        r.hour = t.hour();
        r.min = t.minute();
        r.sec = t.second() + t.msec() / 1000.0;
    }
    return r;
}

bool excelDate(const QDate& d) { return d.isValid() && d.year() >= 1900 && d.year() <= 9999; }

}  // namespace

struct XlsxWriter::Impl {
    QString tempPath;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* dateFormat = nullptr;
    lxw_format* dateTimeFormat = nullptr;
    lxw_format* timeFormat = nullptr;
    std::vector<int> lengths;  // per column; -1 = nothing written
    int lastRow = -1;          // rows before it are on disk already

    void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR)
            throw AppError(QStringLiteral("Cannot write the workbook: %1").arg(lxwText(e)));
    }

    void note(int col, int length)
    {
        if (size_t(col) >= lengths.size())
            lengths.resize(size_t(col) + 1, -1);
        lengths[size_t(col)] = std::max(lengths[size_t(col)], length);
    }

    void discard()
    {
        if (book) {
            lxw_workbook_free(book);
            book = nullptr;
        }
        if (!tempPath.isEmpty()) {
            QFile::remove(tempPath);
            tempPath.clear();
        }
    }
};

XlsxWriter::XlsxWriter(const QString& path, const QString& sheetName) : d(new Impl), path_(path)
{
    QFileInfo target(path);
    // The library writes the file by name; reserve a unique one beside the target.
    QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                           + QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw AppError(QStringLiteral("Cannot write the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), reserve.errorString()));
    d->tempPath = reserve.fileName();
    reserve.close();

    const QByteArray temp = QFile::encodeName(d->tempPath);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    d->book = workbook_new_opt(temp.constData(), &options);
    if (!d->book) {
        d->discard();
        throw AppError(QStringLiteral("Cannot start the workbook \"%1\"").arg(QDir::toNativeSeparators(path)));
    }
    const QByteArray name = sheetName.toUtf8();
    d->sheet = workbook_add_worksheet(d->book, name.constData());
    if (!d->sheet) {
        d->discard();
        throw AppError(QStringLiteral("Invalid worksheet name \"%1\"").arg(sheetName));
    }
    d->dateFormat = workbook_add_format(d->book);
    format_set_num_format(d->dateFormat, "mm/dd/yyyy");
    d->dateTimeFormat = workbook_add_format(d->book);
    format_set_num_format(d->dateTimeFormat, "mm/dd/yyyy hh:mm:ss");
    d->timeFormat = workbook_add_format(d->book);
    format_set_num_format(d->timeFormat, "hh:mm:ss");
}

XlsxWriter::~XlsxWriter() { d->discard(); }

int XlsxWriter::displayLength(const QVariant& v)
{
    if (v.isNull())
        return -1;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 4 : 5;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float:
        return numberLength(v.toDouble());
    case QMetaType::QDate:
        return 10;
    case QMetaType::QDateTime:
        return v.toDateTime().time() == QTime(0, 0) ? 10 : 19;
    case QMetaType::QTime:
        return 8;
    case QMetaType::QByteArray:
        return textLength(QString::fromUtf8(v.toByteArray()));
    default:
        return textLength(v.toString());
    }
}

void XlsxWriter::write(int row, int col, const QVariant& v)
{
    if (!d->book)
        throw AppError(QStringLiteral("The workbook is already closed"));
    if (row < 0 || col < 0 || row >= kMaxRows || col >= kMaxCols)
        throw AppError(QStringLiteral("The data do not fit on one worksheet"));
    if (row < d->lastRow)
        throw AppError(QStringLiteral("Row %1 of the workbook was written after row %2").arg(row + 1).arg(d->lastRow + 1));
    if (v.isNull())
        return;
    d->lastRow = row;
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(col);
    auto text = [&](QString s) {
        if (s.size() > kMaxText)
            s.truncate(kMaxText);
        d->note(col, textLength(s));
        const QByteArray utf8 = s.toUtf8();
        d->check(worksheet_write_string(d->sheet, r, c, utf8.constData(), nullptr));
    };
    switch (v.typeId()) {
    case QMetaType::Bool:
        d->note(col, displayLength(v));
        d->check(worksheet_write_boolean(d->sheet, r, c, v.toBool(), nullptr));
        return;
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
    case QMetaType::Double: case QMetaType::Float: {
        const double n = v.toDouble();
        if (!std::isfinite(n))
            return text(v.toString());
        d->note(col, numberLength(n));
        d->check(worksheet_write_number(d->sheet, r, c, n, nullptr));
        return;
    }
    case QMetaType::QDate: {
        const QDate date = v.toDate();
        if (!excelDate(date))
            return text(date.toString(QStringLiteral("MM/dd/yyyy")));
        lxw_datetime dt = toLxw(date, QTime());
        d->note(col, 10);
        d->check(worksheet_write_datetime(d->sheet, r, c, &dt, d->dateFormat));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime when = v.toDateTime();
        const bool dateOnly = when.time() == QTime(0, 0);
        if (!excelDate(when.date()))
            return text(when.toString(dateOnly ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("MM/dd/yyyy HH:mm:ss")));
        lxw_datetime dt = toLxw(when.date(), when.time());
        d->note(col, dateOnly ? 10 : 19);
        d->check(worksheet_write_datetime(d->sheet, r, c, &dt, dateOnly ? d->dateFormat : d->dateTimeFormat));
        return;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        const double fraction = t.msecsSinceStartOfDay() / 86400000.0;
        d->note(col, 8);
        d->check(worksheet_write_number(d->sheet, r, c, fraction, d->timeFormat));
        return;
    }
    case QMetaType::QByteArray:
        return text(QString::fromUtf8(v.toByteArray()));
    default:
        return text(v.toString());
    }
}

void XlsxWriter::writeRow(int row, const QVariantList& values, int firstCol)
{
    for (int i = 0; i < values.size(); ++i)
        write(row, firstCol + i, values[i]);
}

double XlsxWriter::columnWidth(int col) const
{
    if (col < 0 || size_t(col) >= d->lengths.size() || d->lengths[size_t(col)] < 0)
        return 0;
    // About the width the spreadsheet's own fitting gives in its default font.
    return std::min(kMaxWidth, d->lengths[size_t(col)] * 1.1 + 1.0);
}

void XlsxWriter::save()
{
    if (!d->book)
        throw AppError(QStringLiteral("The workbook is already closed"));
    for (size_t col = 0; col < d->lengths.size(); ++col)
        if (d->lengths[col] >= 0)
            d->check(worksheet_set_column(d->sheet, lxw_col_t(col), lxw_col_t(col), columnWidth(int(col)), nullptr));

    lxw_workbook* book = d->book;
    d->book = nullptr;  // workbook_close frees it, whatever the outcome
    const lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR) {
        d->discard();
        throw AppError(QStringLiteral("Cannot write the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path_), lxwText(e)));
    }
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(d->tempPath.toStdU16String()),
                            std::filesystem::path(path_.toStdU16String()), ec);
    if (ec) {
        d->discard();
        throw AppError(QStringLiteral("Cannot write the file \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path_), QString::fromLocal8Bit(ec.message())));
    }
    d->tempPath.clear();
}
