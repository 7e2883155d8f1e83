/*
 * Loads the label-stock table from a resource once, on first use, and answers lookups from it.
 * parse maps header names to column positions, then reads each following line into a
 * LabelGeometry. It keeps only lines whose figures are numbers and whose grid fits on its paper.
 * find, source and count all read the same static table, which stays empty when the resource
 * cannot be opened.
 */
#include "LabelStockTable.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace {

struct Table {
    QHash<QString, LabelGeometry> layouts;
    QHash<QString, QString> sources;
};

const Table& table()
{
    // As a function-local static, the table is built on the first call and, by the language's
    // rules, only once even when several callers arrive together.
    static const Table t = [] {
        Table r;
        QFile f(QStringLiteral(":/labels/label-stocks.tsv"));
        if (f.open(QIODevice::ReadOnly))
            r.layouts = LabelStockTable::parse(f.readAll(), &r.sources);
        return r;
    }();
    return t;
}

}  // namespace

namespace LabelStockTable {

QHash<QString, LabelGeometry> parse(const QByteArray& tsv, QHash<QString, QString>* sources)
{
    QHash<QString, LabelGeometry> out;
    const QList<QByteArray> lines = tsv.split('\n');
    if (lines.isEmpty())
        return out;
    QHash<QString, int> col;
    // Columns are found by header name, so their order in the file is free. A single missing
    // needed column leaves the whole table empty.
    const QList<QByteArray> head = lines.first().trimmed().split('\t');
    for (int i = 0; i < head.size(); ++i)
        col.insert(QString::fromUtf8(head[i].trimmed()), i);
    const QStringList needed = {"name", "paper_width_in", "paper_height_in", "label_width_in", "label_height_in",
                                "top_margin_in", "left_margin_in", "pitch_across_in", "pitch_down_in", "across",
                                "down", "source"};
    for (const QString& n : needed)
        if (!col.contains(n))
            return out;
    constexpr double kTol = 0.005; // published figures are rounded
    for (qsizetype l = 1; l < lines.size(); ++l) {
        // Carriage returns are dropped so that lines ending in CRLF read the same. A short line
        // yields empty fields through value, and those then fail as numbers.
        const QStringList f = QString::fromUtf8(lines[l]).remove(QLatin1Char('\r')).split(QLatin1Char('\t'));
        const auto text = [&](const char* name) { return f.value(col.value(QLatin1String(name))).trimmed(); };
        bool ok = true;
        const auto number = [&](const char* name) {
            bool good = false;
            const double v = text(name).toDouble(&good);
            // Each figure must parse and lie in [0, 100) inches, and one failure rejects the whole
            // line.
            ok = ok && good && v >= 0 && v < 100;
            return v;
        };
        const QString name = text("name");
        LabelGeometry g;
        g.stock = name;
        g.pageSize = QSizeF(number("paper_width_in"), number("paper_height_in"));
        g.labelWidth = number("label_width_in");
        g.labelHeight = number("label_height_in");
        g.topMargin = number("top_margin_in");
        g.leftMargin = number("left_margin_in");
        g.hPitch = number("pitch_across_in");
        g.vPitch = number("pitch_down_in");
        g.sheetAcross = text("across").toInt();
        g.sheetDown = text("down").toInt();
        ok = ok && !name.isEmpty() && g.sheetAcross >= 1 && g.sheetDown >= 1 && g.labelWidth > 0 &&
             g.labelHeight > 0 && g.pageSize.width() > 0 && g.pageSize.height() > 0 &&
             (g.sheetAcross == 1 || g.hPitch > 0) && (g.sheetDown == 1 || g.vPitch > 0);
        // Every label of the grid on the paper: a sheet that does not fit is not printed on.
        ok = ok && g.leftMargin + (g.sheetAcross - 1) * g.hPitch + g.labelWidth <= g.pageSize.width() + kTol &&
             g.topMargin + (g.sheetDown - 1) * g.vPitch + g.labelHeight <= g.pageSize.height() + kTol;
        // Example: three labels across at a pitch of 2.75, each 2.625 wide with a margin of
        // 0.1875, end at 0.1875 + 5.5 + 2.625 = 8.3125. That is within 8.5-inch paper, so the line
        // is kept.
        if (!ok)
            continue;
        // A repeated name replaces the earlier line's layout and source.
        out.insert(name, g);
        if (sources)
            sources->insert(name, text("source"));
    }
    return out;
}

bool find(const QString& stock, LabelGeometry& out)
{
    const auto it = table().layouts.constFind(stock);
    if (it == table().layouts.constEnd())
        return false;
    out = *it;
    return true;
}

QString source(const QString& stock) { return table().sources.value(stock); }

int count() { return int(table().layouts.size()); }

}  // namespace LabelStockTable
