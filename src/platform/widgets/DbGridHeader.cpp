/*
 * A horizontal header whose titles wrap: each section's label gets word wrap, and sizeHint adds
 * whole lines of height, up to three, for the caption that needs the most lines at its section's
 * width. A resize, a change in section count or a sort mark change queues one deferred relayout of
 * the view that owns the header.
 */
#include "DbGridHeader.h"

#include <QAbstractItemView>
#include <QStyleOptionHeader>
#include <QTimer>

namespace {
constexpr int kMaxLines = 3;
constexpr int kWrap = Qt::AlignCenter | Qt::TextWordWrap;
}

DbGridHeader::DbGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setTextElideMode(Qt::ElideNone);
    connect(this, &QHeaderView::sectionResized, this, &DbGridHeader::refit);
    connect(this, &QHeaderView::sectionCountChanged, this, &DbGridHeader::refit);
    connect(this, &QHeaderView::sortIndicatorChanged, this, &DbGridHeader::refit);
}

// The view lays out its header from sizeHint(); once a width or caption
// changes, it is asked to do so again (once, after the change is done).
void DbGridHeader::refit()
{
    // The flag folds the signals of one change into a single queued relayout.
    if (property("refitQueued").toBool())
        return;
    setProperty("refitQueued", true);
    // A zero-delay timer runs after the change is finished, so the view reads the new section
    // sizes.
    QTimer::singleShot(0, this, [this] {
        setProperty("refitQueued", false);
        if (auto* view = qobject_cast<QAbstractItemView*>(parentWidget())) {
            QMetaObject::invokeMethod(view, "updateGeometries");
            viewport()->update();
        }
    });
}

void DbGridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    option->textAlignment = Qt::Alignment(int(option->textAlignment) | Qt::TextWordWrap);
}

QRect DbGridHeader::captionSpace(int section, int height) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, section);
    // The label rect at this section's width leaves out the margins and any sort mark.
    opt.rect = QRect(0, 0, sectionSize(section), height);
    return style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
}

QSize DbGridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (!model())
        return s;
    const QFontMetrics fm = fontMetrics();
    // Measured as if already grown, since a sort mark takes more room in a taller header.
    const int tall = s.height() + (kMaxLines - 1) * fm.lineSpacing();
    int lines = 1;
    for (int i = 0; i < count(); ++i) {
        if (isSectionHidden(i) || sectionSize(i) <= 0)
            continue;
        const QString text = model()->headerData(i, orientation()).toString();
        if (text.trimmed().isEmpty())
            continue;
        const QRect space = captionSpace(i, tall);
        const int h = fm.boundingRect(QRect(0, 0, qMax(1, space.width()), 100000), kWrap, text).height();
        // Rounds to the nearest line: with a line spacing of 15, a height of 44 gives (44 + 7) /
        // 15 = 3 lines.
        lines = qMax(lines, (h + fm.lineSpacing() / 2) / fm.lineSpacing());
    }
    // One line needs no extra height; for example, two lines add one line spacing.
    s.setHeight(s.height() + (qMin(lines, kMaxLines) - 1) * fm.lineSpacing());
    return s;
}
