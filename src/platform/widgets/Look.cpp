/*
 * Draws the program icon at five pixel sizes and derives window palettes with readable disabled
 * text.
 */
#include "Look.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QIcon programIcon()
{
    QIcon icon;
    // Each size is drawn on its own, with every coordinate a fraction of the size, so that small
    // sizes stay sharp instead of being scaled down.
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // A navy shield with a gold "W".
        const qreal s = size;
        QPainterPath shield;
        shield.moveTo(s * 0.5, s * 0.03);
        shield.lineTo(s * 0.94, s * 0.18);
        shield.cubicTo(s * 0.94, s * 0.62, s * 0.75, s * 0.85, s * 0.5, s * 0.97);
        shield.cubicTo(s * 0.25, s * 0.85, s * 0.06, s * 0.62, s * 0.06, s * 0.18);
        shield.closeSubpath();
        p.fillPath(shield, QColor(0x1A, 0x2F, 0x6B));
        // The outline width grows with the size but never goes below one pixel: 16 and 24 give 1,
        // 48 gives 2.
        p.setPen(QPen(QColor(0xE8, 0xC5, 0x47), qMax(1.0, s / 24)));
        p.drawPath(shield);
        QFont f(QStringLiteral("Liberation Sans"));
        f.setBold(true);
        f.setPixelSize(qRound(s * 0.5));
        p.setFont(f);
        p.drawText(QRectF(0, s * 0.1, s, s * 0.7), Qt::AlignCenter, QStringLiteral("W"));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

// The palette is taken by value, so the caller's palette is left unchanged.
QPalette windowPalette(QPalette pal, const QColor& window)
{
    pal.setColor(QPalette::Window, window);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        pal.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    pal.setColor(QPalette::Disabled, QPalette::Light, Qt::white);
    return pal;
}
