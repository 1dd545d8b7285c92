// Draws the program's own pictures: the window icon (zq707.png), the logo of
// the Contact box (logo.png), the show/hide password icons (eye.png,
// eye_closed.png) and the style sheet's arrows (arrow_up.png, arrow_down.png).
// The emblem is a dimmer's rising arc of levels with a lightning bolt, in the
// theme's blue #52B1EE and orange #FF7E22 on dark grey.
// Build and run: scripts/graphics/draw.sh (writes into resources/graphics/).

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

// Draws six PNG images with QPainter on transparent canvases and saves them into the folder given
// as the first argument, or else the current directory. drawEmblem paints everything relative to a
// square of side s, so icon scales it to its canvas and logo places it with a translation before
// the text. main saves each image in turn, carries on after a failed save and exits with 1 if any
// save failed.
const QColor Blue(0x52, 0xB1, 0xEE);
const QColor Orange(0xFF, 0x7E, 0x22);
const QColor Dark(0x32, 0x32, 0x32);
const QColor Darker(0x24, 0x24, 0x24);
const QColor Light(0xc8, 0xc8, 0xc8);

// The emblem inside the square (0,0)-(s,s).
void drawEmblem(QPainter &p, qreal s)
{
    // save/restore brackets the emblem, so the caller's pen, brush and transform come back
    // afterwards.
    p.save();
    // Background tile.
    QLinearGradient bg(0, 0, 0, s);
    bg.setColorAt(0, Dark.lighter(115));
    bg.setColorAt(1, Darker);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    // The tile is inset by 3% of s on each side with corners of 20% of s; for s = 128 it spans
    // 3.84 to 124.16 with radius 25.6.
    p.drawRoundedRect(QRectF(s * 0.03, s * 0.03, s * 0.94, s * 0.94), s * 0.2, s * 0.2);

    // The dimmer's level arc: segments growing from dim to full.
    const QPointF c(s * 0.5, s * 0.54);
    const qreal r = s * 0.33;
    const int segments = 9;
    // Qt counts angles counterclockwise from three o'clock. The arc starts at 225° (lower left)
    // and runs 270° clockwise to -45° (lower right), which leaves the gap at the bottom.
    const qreal start = 225.0, span = 270.0;
    for (int i = 0; i < segments; ++i) {
        // Each segment covers 270/9 = 30°, trimmed by 4° at both ends, so 8° gaps separate them.
        // For segment 0, a0 = 225 - 4 = 221 and a1 = 225 - 30 + 4 = 199.
        const qreal a0 = start - span * i / segments - 4;
        const qreal a1 = start - span * (i + 1) / segments + 4;
        QColor col = Blue;
        // Opacity rises linearly from 0.25 for the first segment to 0.25 + 0.75 = 1.0 for the
        // ninth (i = 8).
        col.setAlphaF(0.25 + 0.75 * i / (segments - 1));
        // FlatCap keeps each stroke ending exactly at its trimmed angle, so the gaps stay visible.
        QPen pen(col, s * 0.075, Qt::SolidLine, Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
        // drawArc takes sixteenths of a degree, starting at a1 with a positive (counterclockwise)
        // span up to a0. Segment 0 gives a start of 3184 and a span of 352.
        p.drawArc(box, int(a1 * 16), int((a0 - a1) * 16));
    }

    // The lightning bolt.
    QPainterPath bolt;
    // One unit is a hundredth of s, so the bolt scales with the emblem; it spans 60 units
    // vertically around c.
    const qreal u = s / 100.0;
    bolt.moveTo(c.x() + 6 * u, c.y() - 30 * u);
    bolt.lineTo(c.x() - 14 * u, c.y() + 4 * u);
    bolt.lineTo(c.x() - 1 * u, c.y() + 4 * u);
    bolt.lineTo(c.x() - 7 * u, c.y() + 30 * u);
    bolt.lineTo(c.x() + 15 * u, c.y() - 6 * u);
    bolt.lineTo(c.x() + 2 * u, c.y() - 6 * u);
    bolt.closeSubpath();
    QLinearGradient boltFill(c.x(), c.y() - 30 * u, c.x(), c.y() + 30 * u);
    boltFill.setColorAt(0, Orange.lighter(125));
    boltFill.setColorAt(1, Orange);
    p.setPen(QPen(Darker, s * 0.012, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(boltFill);
    p.drawPath(bolt);
    p.restore();
}

QImage canvas(int w, int h)
{
    // Premultiplied ARGB filled with transparent keeps the unpainted corners see-through in the
    // PNG.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool save(const QImage &image, const QString &dir, const char *name)
{
    const QString path = dir + QLatin1Char('/') + QLatin1String(name);
    // QImage::save picks the format from the file suffix, here .png for each name.
    const bool ok = image.save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

QImage icon(int size)
{
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawEmblem(p, size);
    return image;
}

QImage logo()
{
    const int w = 360, h = 110;
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Dark);
    p.drawRoundedRect(QRectF(0, 0, w, h), 14, 14);
    // The emblem sits 8 px in from the top left with side h - 16 = 94, which leaves an 8 px margin
    // above and below. resetTransform returns the text to canvas coordinates.
    p.translate(8, 8);
    drawEmblem(p, h - 16);
    p.resetTransform();

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Blue);
    // The title starts at x = 112, just right of the emblem's edge at 8 + 94 = 102.
    p.drawText(QRectF(112, 10, w - 120, 56), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ZQ707"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(15);
    p.setFont(sub);
    p.setPen(Light);
    p.drawText(QRectF(114, 64, w - 120, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("dimmer configuration"));
    p.setPen(QPen(Orange, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(114, 92), QPointF(w - 18, 92));
    return image;
}

QImage eye(bool crossed)
{
    const int s = 64;
    QImage image = canvas(s, s);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // Two quadratic curves between (6,32) and (58,32), bending up and then down, form the almond
    // outline.
    outline.moveTo(6, 32);
    outline.quadTo(32, 4, 58, 32);
    outline.quadTo(32, 60, 6, 32);
    p.setPen(QPen(Light, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawEllipse(QPointF(32, 32), 10, 10);
    if (crossed) {
        p.setPen(QPen(Orange, 6, Qt::SolidLine, Qt::RoundCap));
        // The crossed variant adds an orange stroke from lower left to upper right across the eye.
        p.drawLine(QPointF(12, 54), QPointF(52, 10));
    }
    return image;
}

// A chevron for spin boxes and combo boxes, pointing up or down.
QImage arrow(bool up)
{
    const int w = 20, h = 12;
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Light, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPolygonF line;
    if (up)
        line << QPointF(3, 9.5) << QPointF(10, 2.5) << QPointF(17, 9.5);
    else
        line << QPointF(3, 2.5) << QPointF(10, 9.5) << QPointF(17, 2.5);
    p.drawPolyline(line);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    bool ok = save(icon(128), dir, "zq707.png");
    // save comes before && so that it is always called; with ok first, the first failure would
    // skip every later file.
    ok = save(logo(), dir, "logo.png") && ok;
    ok = save(eye(false), dir, "eye.png") && ok;
    ok = save(eye(true), dir, "eye_closed.png") && ok;
    ok = save(arrow(true), dir, "arrow_up.png") && ok;
    ok = save(arrow(false), dir, "arrow_down.png") && ok;
    return ok ? 0 : 1;
}
