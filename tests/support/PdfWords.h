#pragma once
// The words of a PDF as pdftotext -bbox reads them back, with their page and
// box in inches, and a check of where a text sits: a table of expected places
// per report compares against these.
#include "RunTool.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <utility>

namespace pdfwords {

struct Word {
    int page; // from 1
    QString text;
    double x1, y1, x2, y2;
    double cx() const { return (x1 + x2) / 2; }
};

inline QList<Word> read(const QString& pdf)
{
    QList<Word> out;
    const QString xml = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression re(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    int page = 0;
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString t = m.captured(5);
        t.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&lt;"), QLatin1String("<"));
        t.replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&apos;"), QLatin1String("'"));
        t.replace(QLatin1String("&#39;"), QLatin1String("'")).replace(QLatin1String("&amp;"), QLatin1String("&"));
        out << Word{page, t, m.captured(1).toDouble() / 72, m.captured(2).toDouble() / 72,
                    m.captured(3).toDouble() / 72, m.captured(4).toDouble() / 72};
    }
    // Reading order: by page, then line top, then left edge (pdftotext gives the
    // order the words were drawn in).
    std::stable_sort(out.begin(), out.end(), [](const Word& a, const Word& b) {
        return a.page != b.page ? a.page < b.page : a.y1 != b.y1 ? a.y1 < b.y1 : a.x1 < b.x1;
    });
    return out;
}

enum Anchor { Left, Centre, Right };

// One expected place: `text` (a word, or words one blank apart, side by side on
// one line) on `page` with its left edge, centre or right edge at x, on
// the line whose top is y (inches).
struct Place {
    int page;
    QString text;
    double x, y;
    Anchor anchor = Left;
};

// A word's top lies a little under its line's top.
constexpr double kTolerance = 0.06;

// Where the words from `i` on spell p.text on one line: (left, right), or
// (-1, -1) when they do not.
inline std::pair<double, double> span(const QList<Word>& ws, qsizetype i, const Place& p)
{
    const QStringList parts = p.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (i + parts.size() > ws.size())
        return {-1, -1};
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const Word& w = ws[i + k];
        if (w.text != parts[k] || w.page != ws[i].page || qAbs(w.y1 - ws[i].y1) > 0.01)
            return {-1, -1};
    }
    return {ws[i].x1, ws[i + parts.size() - 1].x2};
}

// The places not found, each with where the text was seen instead; empty when
// every place holds.
inline QStringList misplaced(const QList<Word>& ws, const QList<Place>& places)
{
    QStringList out;
    for (const Place& p : places) {
        bool found = false;
        QStringList seen;
        for (qsizetype i = 0; i < ws.size() && !found; ++i) {
            const auto [left, right] = span(ws, i, p);
            if (left < 0)
                continue;
            const double x = p.anchor == Left ? left : p.anchor == Centre ? (left + right) / 2 : right;
            const Word& w = ws[i];
            found = w.page == p.page && qAbs(x - p.x) < kTolerance && w.y1 >= p.y - 0.01 && w.y1 < p.y + kTolerance;
            if (!found)
                seen << QStringLiteral("p%1 (%2, %3)").arg(w.page).arg(x, 0, 'f', 2).arg(w.y1, 0, 'f', 2);
        }
        if (!found)
            out << QStringLiteral("\"%1\" wanted p%2 (%3, %4), seen %5")
                       .arg(p.text)
                       .arg(p.page)
                       .arg(p.x, 0, 'f', 2)
                       .arg(p.y, 0, 'f', 2)
                       .arg(seen.isEmpty() ? QStringLiteral("nowhere") : seen.join(QLatin1Char(' ')));
    }
    return out;
}

// Texts centred in cells laid side by side from `left`, one line per (texts, top);
// an empty text is an empty cell.
inline QList<Place> centredInCells(int page, double left, const QList<double>& widths,
                                   const QList<std::pair<QStringList, double>>& lines)
{
    QList<Place> out;
    for (const auto& [texts, top] : lines) {
        double x = left;
        for (qsizetype c = 0; c < widths.size() && c < texts.size(); ++c) {
            if (!texts[c].isEmpty())
                out << Place{page, texts[c], x + widths[c] / 2, top, Centre};
            x += widths[c];
        }
    }
    return out;
}

inline const Word* first(const QList<Word>& ws, const QString& text, int page = 0)
{
    for (const Word& w : ws)
        if (w.text == text && (page == 0 || w.page == page))
            return &w;
    return nullptr;
}

} // namespace pdfwords

#define QVERIFY_PLACES(words, places)                                                                  \
    do {                                                                                               \
        const QStringList wrong_ = pdfwords::misplaced(words, places);                                 \
        QVERIFY2(wrong_.isEmpty(), qPrintable(wrong_.join(QLatin1Char('\n'))));                        \
    } while (false)
