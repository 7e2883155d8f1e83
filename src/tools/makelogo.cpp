// Draws the default agency logo (369 by 353 pixels) into a BMP file, unless the
// file exists already.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    if (QFile::exists(out))
        return 0;
    QImage img(369, 353, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A shield with a roof line and a door: the programme's emblem.
    QPainterPath shield;
    shield.moveTo(184, 20);
    shield.lineTo(320, 62);
    shield.cubicTo(320, 200, 260, 280, 184, 330);
    shield.cubicTo(108, 280, 48, 200, 48, 62);
    shield.closeSubpath();
    p.setPen(QPen(QColor(0x80, 0x00, 0x00), 6));
    p.setBrush(QColor(0x10, 0x30, 0x80));
    p.drawPath(shield);
    p.setPen(QPen(QColor(0xFF, 0xD7, 0x00), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygon({QPoint(104, 170), QPoint(184, 100), QPoint(264, 170)}));
    p.setBrush(QColor(0xFF, 0xD7, 0x00));
    p.drawRect(164, 180, 40, 60);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(48, 245, 272, 36), Qt::AlignCenter, QStringLiteral("WARDMERE"));
    p.end();
    return img.save(out, "BMP") ? 0 : 1;
}
