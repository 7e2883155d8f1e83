#pragma once
// What the list-screen tests share: reaching controls by name, choosing and
// typing as a person does, answering the report setup with a PDF file, and
// reading the words of a PDF back.
#include "RecordingUi.h"
#include "ReportSetupAnswer.h"
#include "ReportSystem.h"
#include "RunTool.h"
#include "TLcComboBox.h"
#include "Dataset.h"
#include "DbGrid.h"
#include "TListScreen.h"
#include "DialogScripts.h"
#include "Typing.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace listkit {

// A list's counts follow its rows: they are read once summed.
inline QString text(QWidget* s, const char* name)
{
    if (auto* list = qobject_cast<TListScreen*>(s))
        list->waitForCounts();
    return s->findChild<QLineEdit*>(name)->text();
}
// A click on the row, then a double-click, as a person picks a row and opens it.
inline void doubleClickRow(QAbstractItemView* g, int row)
{
    const QRect r = g->visualRect(g->model()->index(row, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
}
inline QPushButton* btn(QWidget* s, const char* name) { return s->findChild<QPushButton*>(name); }
inline TLcComboBox* cx(QWidget* s, const char* name) { return s->findChild<TLcComboBox*>(name); }

inline void typeSearch(QWidget* s, const char* edit, const QString& value)
{
    auto* e = s->findChild<QLineEdit*>(edit);
    e->selectAll();
    if (value.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, value);
}

// Answers the report setup dialog with a PDF file, typed and confirmed with OK.
struct PdfAnswer : ReportFileAnswer {
    explicit PdfAnswer(const QString& file) : ReportFileAnswer(file) {}
};

// The words of a pdftotext -bbox page with their top (inches).
struct Word {
    QString text;
    double x, y;
};
inline QList<Word> words(const QString& pdf)
{
    QList<Word> out;
    const QString xml = runTool("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        out << Word{m.captured(3), m.captured(1).toDouble() / 72.0, m.captured(2).toDouble() / 72.0};
    }
    return out;
}
inline const Word* find(const QList<Word>& ws, const QString& t)
{
    for (const Word& w : ws)
        if (w.text == t)
            return &w;
    return nullptr;
}

// The words of each page of a pdftotext -bbox output with their tops (inches).
inline QList<QList<Word>> pageWords(const QString& pdf)
{
    QList<QList<Word>> pages;
    const QString xml = runTool("pdftotext", {"-bbox", pdf, "-"});
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
    for (const QString& page : xml.split("<page ").mid(1)) {
        QList<Word> ws;
        for (auto it = re.globalMatch(page); it.hasNext();) {
            const auto m = it.next();
            ws << Word{m.captured(3), m.captured(1).toDouble() / 72.0, m.captured(2).toDouble() / 72.0};
        }
        pages << ws;
    }
    return pages;
}

// The words printed on one line (within 0.05 inch of `y`), entities decoded.
inline QString lineAt(const QList<Word>& ws, double y)
{
    QStringList out;
    for (const Word& w : ws)
        if (qAbs(w.y - y) < 0.05)
            out << w.text;
    return out.join(' ').replace("&apos;", "'").replace("&amp;", "&");
}

inline QStringList items(QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

inline void showActive(QWidget* w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

inline int rowOf(Dataset* ds, const QString& column, const QString& value)
{
    for (int r = 0; r < ds->recordCount(); ++r)
        if (ds->rowValue(r, column).toString() == value)
            return r;
    return -1;
}

inline QRect cellRect(DbGrid* g, int row, const QString& column)
{
    return g->visualRect(g->datasetModel()->index(row, g->datasetModel()->modelColumn(column)));
}

inline void clickCell(DbGrid* g, int row, const QString& column)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellRect(g, row, column).center());
}

// The column whose title shows the sort arrow; empty for none.
inline QString arrowColumn(DbGrid* g)
{
    const int section = g->horizontalHeader()->sortIndicatorSection();
    return section < 0 || !g->horizontalHeader()->isSortIndicatorShown() ? QString()
                                                                           : g->datasetModel()->columnName(section);
}

using dialogscripts::closeAsksAndNoStays;

} // namespace listkit
