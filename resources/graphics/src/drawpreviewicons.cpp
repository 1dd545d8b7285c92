// Draws the toolbar and navigation pictures of the stage layout page in the
// program's dark theme: light grey line art for the normal state, blue for the
// hovered (active) state and orange for a switch that is on. Run by
// draw-preview-icons.sh, which writes the PNG files beside this folder.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

// Blue marks the hovered state and every navigation button; Orange marks a switch that is on;
// Light is the normal toolbar picture.
const QColor Blue(0x52, 0xB1, 0xEE);
const QColor Orange(0xFF, 0x7E, 0x22);
const QColor Dark(0x32, 0x32, 0x32);
const QColor Mid(0x5a, 0x5a, 0x5a);
const QColor Grey(0x96, 0x96, 0x96);
const QColor Light(0xc8, 0xc8, 0xc8);

using Drawing = std::function<void(QPainter &, const QColor &)>;

// main sets this from the command line before any save() call.
QString outputDir;

// Every drawing works on a 48 x 48 grid and is scaled to the file's size.
void save(const QString &name, int size, const QColor &color, const Drawing &draw)
{
    // Filling with transparency keeps everything outside the line art see-through.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With this scaling, grid units become pixels: factor 1 for 48-pixel toolbar icons and 32 / 48
    // ≈ 0.67 for navigation icons, so pen widths shrink along with the shapes.
    p.scale(size / 48.0, size / 48.0);
    draw(p, color);
    p.end();
    const QString path = QDir(outputDir).filePath(name + QStringLiteral(".png"));
    // A failed write is reported but the run goes on with the other pictures.
    if (!image.save(path))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

QPen line(const QColor &color, qreal width = 3.5)
{
    // Round caps and joins keep line ends soft after scaling. The default width is 3.5 grid units.
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void sliders(QPainter &p, const QColor &c)
{
    p.setPen(line(c));
    // Three tracks at x 12, 24 and 36, each with its knob at a different height.
    const qreal xs[3] = {12, 24, 36};
    const qreal knobs[3] = {30, 16, 24};
    for (int i = 0; i < 3; ++i) {
        p.drawLine(QPointF(xs[i], 8), QPointF(xs[i], 40));
        // Each knob is filled, then the brush is cleared again before the next track.
        p.setBrush(c);
        p.drawRoundedRect(QRectF(xs[i] - 5, knobs[i] - 3.5, 10, 7), 2, 2);
        p.setBrush(Qt::NoBrush);
    }
}

void picture(QPainter &p, const QColor &c)
{
    p.setPen(line(c));
    p.drawRoundedRect(QRectF(6, 10, 36, 28), 3, 3);
    // Mountain outline inside the frame, with a filled sun at the upper right.
    QPainterPath hills;
    hills.moveTo(9, 35);
    hills.lineTo(19, 23);
    hills.lineTo(26, 30);
    hills.lineTo(31, 25);
    hills.lineTo(39, 35);
    p.drawPath(hills);
    p.setBrush(c);
    p.drawEllipse(QPointF(33, 17), 3, 3);
}

void folder(QPainter &p, const QColor &c)
{
    p.setPen(line(c));
    // Back panel with its tab, left open at the right.
    QPainterPath back;
    back.moveTo(6, 38);
    back.lineTo(6, 11);
    back.lineTo(18, 11);
    back.lineTo(22, 15);
    back.lineTo(38, 15);
    back.lineTo(38, 20);
    p.drawPath(back);
    // Closed front flap, slanted to suggest an opened folder.
    QPainterPath front;
    front.moveTo(6, 38);
    front.lineTo(12, 21);
    front.lineTo(43, 21);
    front.lineTo(37, 38);
    front.closeSubpath();
    p.drawPath(front);
}

void disk(QPainter &p, const QColor &c)
{
    p.setPen(line(c));
    // Body outline with its upper right corner cut off.
    QPainterPath body;
    body.moveTo(8, 8);
    body.lineTo(34, 8);
    body.lineTo(40, 14);
    body.lineTo(40, 40);
    body.lineTo(8, 40);
    body.closeSubpath();
    p.drawPath(body);
    // The shutter at the top and the label at the bottom of the disk.
    p.drawRect(QRectF(15, 8, 15, 10));
    p.drawRoundedRect(QRectF(14, 26, 20, 14), 2, 2);
}

void pictureFile(QPainter &p, const QColor &c)
{
    p.setPen(line(c));
    QPainterPath sheet;
    sheet.moveTo(10, 5);
    sheet.lineTo(29, 5);
    sheet.lineTo(38, 14);
    sheet.lineTo(38, 43);
    sheet.lineTo(10, 43);
    sheet.closeSubpath();
    p.drawPath(sheet);
    // Fold line of the sheet's dog-eared corner, matching the cut at (29, 5) and (38, 14).
    p.drawPolyline(QPolygonF({QPointF(29, 5), QPointF(29, 14), QPointF(38, 14)}));
    QPainterPath hills;
    hills.moveTo(14, 37);
    hills.lineTo(21, 27);
    hills.lineTo(26, 32);
    hills.lineTo(29, 29);
    hills.lineTo(34, 37);
    p.drawPath(hills);
    p.setBrush(c);
    p.drawEllipse(QPointF(20, 18), 2.5, 2.5);
}

void padlock(QPainter &p, const QColor &c, bool closed)
{
    p.setPen(line(c));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    // The closed shackle runs down into the body, which starts at y 22. The open one sits 3 units
    // higher, and its right leg stops at y 14, short of the body.
    if (closed) {
        shackle.moveTo(15, 22);
        shackle.lineTo(15, 15);
        // Sweeping from 180° by −180° runs clockwise over the top of the ellipse, from its left
        // end to its right end.
        shackle.arcTo(QRectF(15, 6, 18, 18), 180, -180);
        shackle.lineTo(33, 22);
    } else {
        shackle.moveTo(15, 22);
        shackle.lineTo(15, 12);
        shackle.arcTo(QRectF(15, 3, 18, 18), 180, -180);
        shackle.lineTo(33, 14);
    }
    p.drawPath(shackle);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(9, 22, 30, 21), 3, 3);
    // The keyhole is drawn in the dark background colour, so it shows as a cut in the filled body.
    p.setPen(line(Dark, 3));
    p.drawLine(QPointF(24, 29), QPointF(24, 35));
}

void corners(QPainter &p, const QColor &c, bool inward)
{
    p.setPen(line(c));
    // a and e are the outer edges of the frame and b and f the inner ones; each polyline is one
    // corner bracket.
    const qreal a = 8, b = 19, e = 40, f = 29;
    if (!inward) {
        p.drawPolyline(QPolygonF({QPointF(a, b), QPointF(a, a), QPointF(b, a)}));
        p.drawPolyline(QPolygonF({QPointF(f, a), QPointF(e, a), QPointF(e, b)}));
        p.drawPolyline(QPolygonF({QPointF(e, f), QPointF(e, e), QPointF(f, e)}));
        p.drawPolyline(QPolygonF({QPointF(b, e), QPointF(a, e), QPointF(a, f)}));
    } else {
        // The brackets turn about the inner points, so their angles point inward.
        p.drawPolyline(QPolygonF({QPointF(a, b), QPointF(b, b), QPointF(b, a)}));
        p.drawPolyline(QPolygonF({QPointF(f, a), QPointF(f, b), QPointF(e, b)}));
        p.drawPolyline(QPolygonF({QPointF(e, f), QPointF(f, f), QPointF(f, e)}));
        p.drawPolyline(QPolygonF({QPointF(b, e), QPointF(b, f), QPointF(a, f)}));
    }
}

// Navigation: a filled arrow head pointing by `angle` degrees (0 = up).
void arrow(QPainter &p, const QColor &c, qreal angle)
{
    // Moving the origin to the grid's centre makes the rotation turn the arrow in place; the
    // painter is not restored because each save() uses a fresh one.
    p.translate(24, 24);
    p.rotate(angle);
    p.setPen(line(c, 3));
    p.setBrush(c);
    // The tip lies 14 units above the centre and the base 6 below.
    p.drawPolygon(QPolygonF({QPointF(0, -14), QPointF(13, 6), QPointF(-13, 6)}));
}

void magnifier(QPainter &p, const QColor &c, bool plus)
{
    p.setPen(line(c, 4));
    p.setBrush(Qt::NoBrush);
    // The lens has radius 13 around (20, 20), and the handle runs out from its lower right edge.
    p.drawEllipse(QPointF(20, 20), 13, 13);
    p.drawLine(QPointF(30, 30), QPointF(42, 42));
    p.setPen(line(c, 3.5));
    // The horizontal bar is shared: alone it gives minus, and with the vertical bar it gives plus.
    p.drawLine(QPointF(13, 20), QPointF(27, 20));
    if (plus)
        p.drawLine(QPointF(20, 13), QPointF(20, 27));
}

void target(QPainter &p, const QColor &c)
{
    p.setPen(line(c, 3.5));
    p.setBrush(Qt::NoBrush);
    // A frame around a filled dot, with four ticks outside it at the middle of each side.
    p.drawRect(QRectF(12, 12, 24, 24));
    p.setBrush(c);
    p.drawEllipse(QPointF(24, 24), 4.5, 4.5);
    p.setPen(line(c, 3));
    p.drawLine(QPointF(24, 3), QPointF(24, 9));
    p.drawLine(QPointF(24, 39), QPointF(24, 45));
    p.drawLine(QPointF(3, 24), QPointF(9, 24));
    p.drawLine(QPointF(39, 24), QPointF(45, 24));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The first argument names the output folder; without it the current folder is used.
    outputDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Pixel sizes: toolbar pictures are 48 square, navigation pictures 32.
    const int tool = 48;
    const int nav = 32;

    // Toolbar: normal picture, then the hovered or switched-on one.
    save("sliders", tool, Light, sliders);
    // The "_n" file holds the hovered or switched-on picture.
    save("sliders_n", tool, Blue, sliders);
    save("background", tool, Light, picture);
    save("background_n", tool, Blue, picture);
    save("open", tool, Light, folder);
    save("open_n", tool, Blue, folder);
    save("save", tool, Light, disk);
    save("save_n", tool, Blue, disk);
    save("read_file", tool, Light, pictureFile);
    save("read_file_n", tool, Blue, pictureFile);
    // Lock: an open padlock in the normal state and a closed orange one when on. Fullscreen below
    // swaps outward corners for inward ones in the same way.
    save("lock", tool, Light, [](QPainter &p, const QColor &c) { padlock(p, c, false); });
    save("lock_n", tool, Orange, [](QPainter &p, const QColor &c) { padlock(p, c, true); });
    save("fullscreen", tool, Light, [](QPainter &p, const QColor &c) { corners(p, c, false); });
    save("fullscreen_n", tool, Orange, [](QPainter &p, const QColor &c) { corners(p, c, true); });

    // Navigation overlay on the layout.
    save("nav_up", nav, Blue, [](QPainter &p, const QColor &c) { arrow(p, c, 0); });
    // Angles count clockwise from up: 90 right, 180 down, 270 left.
    save("nav_rt", nav, Blue, [](QPainter &p, const QColor &c) { arrow(p, c, 90); });
    save("nav_dn", nav, Blue, [](QPainter &p, const QColor &c) { arrow(p, c, 180); });
    save("nav_lt", nav, Blue, [](QPainter &p, const QColor &c) { arrow(p, c, 270); });
    save("nav_zoomin", nav, Blue, [](QPainter &p, const QColor &c) { magnifier(p, c, true); });
    save("nav_zoomout", nav, Blue, [](QPainter &p, const QColor &c) { magnifier(p, c, false); });
    save("nav_center", nav, Blue, target);
    Q_UNUSED(Mid);
    Q_UNUSED(Grey);
    return 0;
}
