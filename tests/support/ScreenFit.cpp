/*
 * Measures a laid-out widget tree and reports layout faults as readable lines: controls lying
 * outside their parents or the screen, cut texts in headers, labels, hints and tabs, crowded
 * buttons, and table columns or cells that do not fit. Each check first flushes pending layout
 * work through settle(), so it sees final geometry. Each returns an empty list when nothing is
 * wrong. controlsOutsideOnEveryPage() wraps both kinds of page control in Pages. It switches
 * through every page and then restores each control's current page.
 */
#include "ScreenFit.h"

#include "DbGridHeader.h"

#include "WrapTabWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QTextDocument>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace screenfit {

namespace {

// Posted layout requests are delivered and then events are processed, three times over; one round
// can post further requests, so several rounds let nested layouts settle.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

// Messages name a widget by its objectName, or by its class name when it has none.
QString describe(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Screen coordinates let a widget be compared with any ancestor, whatever parent lies between
// them.
QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// A page control of either kind, reached by index.
struct Pages {
    // Each callback captures the control's pointer, so callers handle WrapTabWidget and QTabWidget
    // the same way.
    QWidget* control;
    std::function<int()> count;
    std::function<int()> current;
    std::function<void(int)> select;
    std::function<QWidget*(int)> page;
    std::function<QString(int)> caption;
};

QList<Pages> pageControls(QWidget* root)
{
    QList<Pages> out;
    for (auto* t : root->findChildren<WrapTabWidget*>())
        out.push_back({t, [t] { return t->count(); }, [t] { return t->currentIndex(); },
                       [t](int i) { t->setCurrentIndex(i); }, [t](int i) { return t->widget(i); },
                       [t](int i) { return t->tabText(i); }});
    for (auto* t : root->findChildren<QTabWidget*>())
        out.push_back({t, [t] { return t->count(); }, [t] { return t->currentIndex(); },
                       [t](int i) { t->setCurrentIndex(i); }, [t](int i) { return t->widget(i); },
                       [t](int i) { return t->tabText(i); }});
    return out;
}

// Makes every page that holds `w` the current page of its control.
void revealAncestors(QWidget* w, const QList<Pages>& all)
{
    // Every ancestor is matched against every page of every control, so a widget inside a page
    // that is itself inside another page becomes shown at each level.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        for (const Pages& c : all)
            for (int i = 0; i < c.count(); ++i)
                if (c.page(i) == p && c.current() != i)
                    c.select(i);
}

} // namespace

// Only named widgets that are visible count, and names starting with "qt_" are skipped. Widgets on
// pages that are not current are therefore skipped too. Each widget is checked against each
// ancestor up to and including root, and is reported once, at the first ancestor that does not
// wholly contain it. Its position in the message is given relative to its window.
QStringList controlsOutside(QWidget* root)
{
    settle();
    QStringList out;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) || !w->isVisible())
            continue;
        const QRect r = globalRect(w);
        if (r.isEmpty()) {
            out << QStringLiteral("%1 has no size").arg(describe(w));
            continue;
        }
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (!globalRect(p).contains(r)) {
                const QRect local(w->mapTo(w->window(), QPoint(0, 0)), w->size());
                out << QStringLiteral("%1 [%2,%3 %4x%5] outside %6")
                           .arg(describe(w))
                           .arg(local.x())
                           .arg(local.y())
                           .arg(local.width())
                           .arg(local.height())
                           .arg(describe(p));
                break;
            }
            if (p == root)
                break;
        }
    }
    // The root itself must lie inside the window that holds it.
    if (root->parentWidget() && root->isVisible()) {
        for (const QWidget* p = root->parentWidget(); p; p = p->parentWidget())
            if (!globalRect(p).contains(globalRect(root))) {
                out << QStringLiteral("%1 outside %2").arg(describe(root), describe(p));
                break;
            }
    }
    return out;
}

// The frame is the window's size with `titleBar` added to its height, placed at pos(). For
// example, an 800x600 window at (0,0) with a 30 px title bar becomes 800x630, which is past a
// 1024x600 screen.
QStringList windowOutsideScreen(const QWidget* window, const QSize& screen, int titleBar)
{
    const QRect frame(window->pos(), QSize(window->width(), window->height() + titleBar));
    if (QRect(QPoint(0, 0), screen).contains(frame))
        return {};
    return {QStringLiteral("%1 [%2,%3 %4x%5] past the %6x%7 screen")
                .arg(describe(window))
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(screen.width())
                .arg(screen.height())};
}

QStringList truncatedTexts(QWidget* root)
{
    settle();
    QStringList out;
    for (QHeaderView* h : root->findChildren<QHeaderView*>()) {
        if (!h->isVisible() || h->orientation() != Qt::Horizontal || !h->model())
            continue;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0)
                continue;
            const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
            if (text.trimmed().isEmpty())
                continue;
            // The header's own measure of the caption, margins and sort mark included.
            QStyleOptionHeader opt;
            opt.initFrom(h);
            opt.text = text;
            opt.section = i;
            opt.fontMetrics = h->fontMetrics();
            // The style's full size for this section, used below as the second condition before a
            // plain header is reported.
            const int need = h->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), h).width();
            const int textOnly = h->fontMetrics().horizontalAdvance(text);
            if (auto* wrapping = qobject_cast<DbGridHeader*>(h)) {
                // A grid's caption wraps: every line must fit the section, all lines the header.
                // A spacer column's mark ("==") is no text to read.
                if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                    continue;
                // Centred in the caption space and clipped by the section only.
                const QRect space = wrapping->captionSpace(i, h->height());
                const QRect used = h->fontMetrics().boundingRect(QRect(0, 0, qMax(1, space.width()), 100000),
                                                                 Qt::AlignCenter | Qt::TextWordWrap, text);
                // The wrapped block is centred in the caption space. For example, space.x 4 and
                // width 50 with a 60 px block gives left = 4 + (50 - 60) / 2 = -1, so it is
                // reported. The message gives the caption space first and then the room the text
                // used.
                const int left = space.x() + (space.width() - used.width()) / 2;
                const int top = space.y() + (space.height() - used.height()) / 2;
                if (left < 0 || left + used.width() > h->sectionSize(i) || top < 0 || top + used.height() > h->height())
                    out << QStringLiteral("%1 column %2: \"%3\" (%4x%5 of %6x%7 px)")
                               .arg(describe(h->parentWidget() ? h->parentWidget() : h))
                               .arg(i)
                               .arg(text)
                               .arg(space.width())
                               .arg(space.height())
                               .arg(used.width())
                               .arg(used.height());
                continue;
            }
            // A plain section is cut only when both the text plus 6 px and the style's full size
            // exceed it. For example, a section of 80 with text 78 gives 84 > 80, and if the style
            // needs 90 the report reads "80 of 84".
            if (textOnly + 6 > h->sectionSize(i) && need > h->sectionSize(i))
                out << QStringLiteral("%1 column %2: \"%3\" (%4 of %5 px)")
                           .arg(describe(h->parentWidget() ? h->parentWidget() : h))
                           .arg(i)
                           .arg(text)
                           .arg(h->sectionSize(i))
                           .arg(textOnly + 6);
        }
    }
    for (QLabel* l : root->findChildren<QLabel*>()) {
        // Wrapping, rich-text and pixmap labels are skipped, since a single-line width says
        // nothing about them.
        if (!l->isVisible() || l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText
            || !l->pixmap().isNull())
            continue;
        const QString text = l->text();
        if (Qt::mightBeRichText(text))
            continue;
        const QFontMetrics fm = l->fontMetrics();
        const int need = fm.horizontalAdvance(text) + 2 * l->margin() + 2 * l->frameWidth() + (l->indent() > 0 ? l->indent() : 0);
        // The width adds both margins, both frame widths and any positive indent; 1 px of slack is
        // allowed on each axis.
        if (need > l->width() + 1 || fm.height() > l->height() + 1)
            out << QStringLiteral("%1: \"%2\" (%3x%4, needs %5x%6)")
                       .arg(describe(l))
                       .arg(text)
                       .arg(l->width())
                       .arg(l->height())
                       .arg(need)
                       .arg(fm.height());
    }
    for (QLineEdit* e : root->findChildren<QLineEdit*>()) {
        // A placeholder is shown only while the edit is empty, so only then is it measured against
        // the contents rect, with 4 px to spare.
        if (!e->isVisible() || e->placeholderText().isEmpty() || !e->text().isEmpty())
            continue;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        const QRect inner = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        const int need = e->fontMetrics().horizontalAdvance(e->placeholderText()) + 4;
        if (need > inner.width())
            out << QStringLiteral("%1 hint: \"%2\" (%3 of %4 px)")
                       .arg(describe(e))
                       .arg(e->placeholderText())
                       .arg(inner.width())
                       .arg(need);
    }
    return out;
}

QStringList buttonsCrowded(QWidget* root)
{
    settle();
    QStringList out;
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        // Buttons inside a tab bar are left to tabCaptionsCut().
        if (!b->isVisible() || !b->parentWidget() || qobject_cast<QTabBar*>(b->parentWidget()))
            continue;
        for (QObject* o : b->parentWidget()->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            if (!other || other == b || !other->isVisible() || other->isWindow())
                continue;
            // Each pair once: the later sibling reports it.
            if (b->parentWidget()->children().indexOf(other) > b->parentWidget()->children().indexOf(b))
                continue;
            if (b->geometry().intersects(other->geometry()))
                out << QStringLiteral("%1 overlaps %2").arg(describe(b), describe(other));
        }
        const QString text = b->text();
        // Check boxes and radio buttons are checked for overlap only; their text width includes an
        // indicator, which this measure leaves out.
        if (text.trimmed().isEmpty() || b->inherits("QCheckBox") || b->inherits("QRadioButton"))
            continue;
        // Ampersands are removed before measuring, so mnemonic markers do not count toward the
        // width.
        const int need = b->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&'))) + 4;
        if (need > b->width())
            out << QStringLiteral("%1: \"%2\" (%3 of %4 px)").arg(describe(b), text).arg(b->width()).arg(need);
    }
    return out;
}

QStringList tabCaptionsCut(QWidget* root)
{
    settle();
    QStringList out;
    for (QTabBar* bar : root->findChildren<QTabBar*>()) {
        if (!bar->isVisible())
            continue;
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QRect r = bar->tabRect(i);
            // The caption and the style's room around it, as a tab of its own size has.
            const int need = bar->fontMetrics().horizontalAdvance(bar->tabText(i)) +
                             bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
            // A tab is also reported when its rect reaches past the bar's own rect, even if it is
            // wide enough.
            if (r.width() < need || !bar->rect().contains(r))
                out << QStringLiteral("%1 tab \"%2\" (%3 of %4 px)")
                           .arg(describe(bar->parentWidget() ? bar->parentWidget() : bar), bar->tabText(i))
                           .arg(r.width())
                           .arg(need);
        }
    }
    return out;
}

int visibleRows(const QTableView* view)
{
    settle();
    // Row 0's height stands for every row; an empty or missing model falls back to the vertical
    // header's default section size.
    const int rowHeight = view->model() && view->model()->rowCount() > 0
                              ? view->rowHeight(0)
                              : view->verticalHeader()->defaultSectionSize();
    // Integer division counts whole rows only. For example, a 230 px viewport with 22 px rows
    // gives 10. The result is 0 when the row height is not positive.
    return rowHeight > 0 ? view->viewport()->height() / rowHeight : 0;
}

QStringList columnsOutOfView(QTableView* view, const QStringList& captions)
{
    settle();
    // Scrolling to the far left first makes section positions relative to the start of the table.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
    QStringList out;
    const QHeaderView* h = view->horizontalHeader();
    for (const QString& caption : captions) {
        int column = -1;
        // When several columns share a caption, the last one found wins.
        for (int i = 0; i < h->count() && view->model(); ++i)
            if (view->model()->headerData(i, Qt::Horizontal).toString() == caption)
                column = i;
        if (column < 0) {
            out << QStringLiteral("%1: no column \"%2\"").arg(describe(view), caption);
            continue;
        }
        const int left = h->sectionViewportPosition(column);
        if (h->isSectionHidden(column) || left < 0 || left + h->sectionSize(column) > view->viewport()->width())
            out << QStringLiteral("%1 column \"%2\" [%3..%4] past %5 px")
                       .arg(describe(view), caption)
                       .arg(left)
                       .arg(left + h->sectionSize(column))
                       .arg(view->viewport()->width());
    }
    return out;
}

QStringList controlsOutsideOnEveryPage(QWidget* root)
{
    const QList<Pages> all = pageControls(root);
    QHash<QWidget*, int> before;
    // Each control's current page is recorded so that the page walk below can restore it.
    for (const Pages& c : all)
        before[c.control] = c.current();
    QStringList out = controlsOutside(root);
    for (const Pages& c : all) {
        for (int i = 0; i < c.count(); ++i) {
            // Ancestors are revealed again before each page, since selecting pages of an earlier
            // control may have hidden this one.
            revealAncestors(c.control, all);
            c.select(i);
            // Only lines not already reported are added, and each is tagged with the caption of
            // the page that showed it.
            for (const QString& s : controlsOutside(root))
                if (!out.contains(s))
                    out << QStringLiteral("%1 (page \"%2\")").arg(s, c.caption(i));
        }
    }
    for (const Pages& c : all)
        c.select(before.value(c.control));
    settle();
    return out;
}

QStringList cellsCut(QTableView* view, const QStringList& captions)
{
    settle();
    QStringList out;
    const QAbstractItemModel* m = view->model();
    if (!m)
        return out;
    const QFontMetrics fm(view->font());
    // The item view's text margins on both sides, and the grid line.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1)
        + (view->showGrid() ? 1 : 0);
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString caption = m->headerData(c, Qt::Horizontal).toString();
        if (!captions.contains(caption) || view->isColumnHidden(c))
            continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString text = m->index(r, c).data(Qt::DisplayRole).toString();
            // Cut as the view cuts it: elided to the room the cell leaves.
            if (fm.elidedText(text, Qt::ElideRight, view->columnWidth(c) - margins) != text)
                out << QStringLiteral("%1 column \"%2\" row %3: \"%4\" in %5 px")
                           .arg(describe(view), caption)
                           .arg(r)
                           .arg(text)
                           .arg(view->columnWidth(c));
        }
    }
    return out;
}

} // namespace screenfit
