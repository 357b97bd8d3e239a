/*
 * Paints small toolbar glyphs with QPainter: DrawGlyph picks a drawing by its command number and
 * builds it from shared shape helpers, all in a fixed coordinate space roughly 32 units square. No
 * scaling is applied here, so the painter's current transform sets the output size. Helpers change
 * the painter's pen, brush and, for text, font without restoring them, so each helper sets what it
 * needs before drawing. DrawGlyph returns false, drawing nothing, for numbers it does not know,
 * and DrawHandCursor reuses the hand shape with a white fill.
 */
#include "glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Shared palette: kInk outlines nearly everything, kPaper fills pages and label text, and kSky
// fills screens and lenses.
const QColor kInk(52, 73, 94);
const QColor kBlue(47, 128, 237);
const QColor kGreen(39, 174, 96);
const QColor kOrange(242, 153, 74);
const QColor kRed(235, 87, 87);
const QColor kPurple(155, 81, 224);
const QColor kYellow(242, 201, 76);
const QColor kPaper(255, 255, 255);
const QColor kSky(214, 234, 252);

// Round caps and joins keep the short strokes of these small glyphs soft at their ends and
// corners.
QPen Pen(const QColor& c, double w = 2.0) {
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws a page whose top-right corner is cut off by a 6-unit fold, then the two crease lines of
// the fold; the default rectangle is 18 x 26 at (7, 3).
void Page(QPainter& p, QRectF r = QRectF(7, 3, 18, 26), const QColor& fill = kPaper) {
    QPainterPath path;
    const double fold = 6;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Pen(kInk, 1.6));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void TextLines(QPainter& p, QRectF r, int lines, const QColor& c = kInk) {
    p.setPen(Pen(c, 1.6));
    for (int i = 0; i < lines; ++i) {
        // Lines are spread evenly from r's top to its bottom: with 4 lines over a height of 12 the
        // step is 12 / 3 = 4. A single line sits at the top, since the divisor never drops below
        // 1.
        const double y = r.top() + i * (r.height() / std::max(1, lines - 1));
        // Every third line stops at 60 percent of the width, like the end of a paragraph.
        const double right = (i % 3 == 2) ? r.left() + r.width() * 0.6 : r.right();
        p.drawLine(QPointF(r.left(), y), QPointF(right, y));
    }
}

void Folder(QPainter& p, bool open) {
    p.setPen(Pen(kInk, 1.6));
    // The back and tab are a darker yellow so the front flap stands out against them.
    p.setBrush(kYellow.darker(110));
    QPainterPath back;
    back.moveTo(3, 8);
    back.lineTo(12, 8);
    back.lineTo(15, 11);
    back.lineTo(28, 11);
    back.lineTo(28, 26);
    back.lineTo(3, 26);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kYellow);
    QPolygonF front;
    // When open, the front is a parallelogram whose top edge is shifted right and lower, so it
    // seems to swing forward; when closed, it is a plain rectangle.
    if (open)
        front << QPointF(6, 15) << QPointF(31, 15) << QPointF(28, 26) << QPointF(3, 26);
    else
        front << QPointF(3, 14) << QPointF(28, 14) << QPointF(28, 26) << QPointF(3, 26);
    p.drawPolygon(front);
}

void Disk(QPainter& p, QRectF r = QRectF(5, 5, 22, 22)) {
    p.setPen(Pen(kInk, 1.6));
    p.setBrush(kBlue);
    p.drawRoundedRect(r, 2, 2);
    p.setBrush(kPaper);
    // The top 38 percent of the disk is a white shutter and the bottom 42 percent a sky-coloured
    // label, both 4 units in from the sides.
    p.drawRect(QRectF(r.left() + 4, r.top(), r.width() - 8, r.height() * 0.38));
    p.setBrush(kSky);
    p.drawRect(QRectF(r.left() + 4, r.top() + r.height() * 0.58, r.width() - 8, r.height() * 0.42));
}

void Printer(QPainter& p) {
    p.setPen(Pen(kInk, 1.6));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 14, 9));
    p.setBrush(QColor(120, 144, 156));
    p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 9));
    p.setPen(Pen(kGreen, 2));
    p.drawPoint(QPointF(24, 15.5));
    p.setPen(Pen(kInk, 1.2));
    p.drawLine(QPointF(11.5, 22.5), QPointF(20.5, 22.5));
    p.drawLine(QPointF(11.5, 25), QPointF(18, 25));
}

void Magnifier(QPainter& p, QPointF c, double r, int sign) {
    p.setPen(Pen(kInk, 3));
    // The handle goes first so the lens, drawn after it, covers its inner end.
    p.drawLine(c + QPointF(r * 0.7, r * 0.7), c + QPointF(r * 1.55, r * 1.55));
    p.setPen(Pen(kInk, 2));
    p.setBrush(kSky);
    p.drawEllipse(c, r, r);
    // A sign of 0 draws no mark, a negative sign a minus and a positive sign a plus.
    if (sign != 0) {
        p.setPen(Pen(kBlue, 2.2));
        p.drawLine(c - QPointF(r * 0.5, 0), c + QPointF(r * 0.5, 0));
        if (sign > 0) p.drawLine(c - QPointF(0, r * 0.5), c + QPointF(0, r * 0.5));
    }
}

void Camera(QPainter& p, const QColor& body = kInk) {
    p.setPen(Pen(body, 1.6));
    p.setBrush(QColor(96, 125, 139));
    p.drawRoundedRect(QRectF(3, 9, 26, 18), 3, 3);
    p.drawRect(QRectF(11, 5, 10, 5));
    p.setBrush(kSky);
    p.drawEllipse(QPointF(16, 18), 6, 6);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 18), 3, 3);
    p.setPen(Pen(kYellow, 2));
    p.drawPoint(QPointF(25, 12.5));
}

void VideoCamera(QPainter& p) {
    p.setPen(Pen(kInk, 1.6));
    p.setBrush(QColor(96, 125, 139));
    p.drawRoundedRect(QRectF(3, 10, 19, 14), 3, 3);
    QPolygonF lens;
    lens << QPointF(22, 14) << QPointF(29, 10) << QPointF(29, 24) << QPointF(22, 20);
    p.setBrush(kBlue);
    p.drawPolygon(lens);
    p.setPen(Pen(kRed, 3));
    p.drawPoint(QPointF(7.5, 14.5));
}

// A curved arrow around (16, 16); clockwise or not.
void TurnArrow(QPainter& p, bool clockwise, const QColor& c = kBlue, double startDeg = 200,
               double spanDeg = 250) {
    // The arc's circle has radius 10 around (16, 16), which the tip computation below relies on.
    const QRectF box(6, 6, 20, 20);
    p.setPen(Pen(c, 2.6));
    p.setBrush(Qt::NoBrush);
    // Qt angles count counter-clockwise from three o'clock, in sixteenths of a degree for drawArc.
    // The counter-clockwise variant mirrors the start about the vertical axis; for undo, 180 - 330
    // = -150 with a span of 220 ends at 70 degrees.
    const double start = clockwise ? startDeg : 180 - startDeg;
    const double span = clockwise ? -spanDeg : spanDeg;
    p.drawArc(box, int(start * 16), int(span * 16));
    const double end = (start + span) * M_PI / 180.0;
    // Screen y grows downward, so the sine is subtracted; at 70 degrees the tip is about (19.4,
    // 6.6).
    const QPointF tip(16 + 10 * std::cos(end), 16 - 10 * std::sin(end));
    // Tangent direction at the end of the arc.
    const double dir = end + (clockwise ? -M_PI / 2 : M_PI / 2);
    const QPointF d(std::cos(dir), -std::sin(dir));
    const QPointF n(-d.y(), d.x());
    QPolygonF head;
    // The head's point lies 5 units ahead along the tangent and its base 1 unit behind, 9 units
    // wide.
    head << tip + d * 5 << tip + n * 4.5 - d * 1 << tip - n * 4.5 - d * 1;
    p.setPen(Pen(c, 1));
    p.setBrush(c);
    p.drawPolygon(head);
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& c, double width = 2.6) {
    p.setPen(Pen(c, width));
    p.drawLine(from, to);
    // Unit direction of the shaft; the head points 2 units past 'to', and its base sits 5 units
    // back, 9 wide.
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    QPolygonF head;
    head << to + d * 2 << to - d * 5 + n * 4.5 << to - d * 5 - n * 4.5;
    p.setPen(Pen(c, 1));
    p.setBrush(c);
    p.drawPolygon(head);
}

void Picture(QPainter& p, QRectF r = QRectF(4, 6, 24, 20)) {
    p.setPen(Pen(kInk, 1.6));
    p.setBrush(kSky);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    QPolygonF hill;
    // The hill runs from the bottom-left to the bottom-right inner corner, with peaks at 40 and 80
    // percent of the width.
    hill << QPointF(r.left() + 1, r.bottom() - 1)
         << QPointF(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45)
         << QPointF(r.left() + r.width() * 0.65, r.top() + r.height() * 0.7)
         << QPointF(r.left() + r.width() * 0.8, r.top() + r.height() * 0.55)
         << QPointF(r.right() - 1, r.bottom() - 1);
    p.drawPolygon(hill);
    p.setBrush(kOrange);
    // The orange sun sits 6 units in from the right and 5 down from the top.
    p.drawEllipse(QPointF(r.right() - 6, r.top() + 5), 2.5, 2.5);
}

void Sun(QPainter& p, QPointF c, const QColor& col, bool filled) {
    p.setPen(Pen(col, 2));
    // Eight rays, every 45 degrees, run from radius 8 to 11 around c, leaving a gap to the
    // 5.5-unit disc.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(c + QPointF(std::cos(a) * 8, std::sin(a) * 8),
                   c + QPointF(std::cos(a) * 11, std::sin(a) * 11));
    }
    // When filled, the disc takes the ray colour; otherwise it is paper-white with only the
    // outline coloured.
    p.setBrush(filled ? col : kPaper);
    p.drawEllipse(c, 5.5, 5.5);
}

void Sign(QPainter& p, QPointF c, bool plus, const QColor& col = kInk) {
    p.setPen(Pen(col, 2.4));
    p.drawLine(c - QPointF(3.5, 0), c + QPointF(3.5, 0));
    if (plus) p.drawLine(c - QPointF(0, 3.5), c + QPointF(0, 3.5));
}

void Cross(QPainter& p, QPointF c, double r, const QColor& col) {
    p.setPen(Pen(col, 2.8));
    p.drawLine(c - QPointF(r, r), c + QPointF(r, r));
    p.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
}

void Badge(QPainter& p, QPointF c, const QColor& col, const QString& text) {
    p.setPen(Pen(col.darker(120), 1));
    p.setBrush(col);
    p.drawEllipse(c, 7, 7);
    // Font changes stay on the painter after the call; pixel size and weight are set here each
    // time so earlier state does not carry into them.
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kPaper);
    p.drawText(QRectF(c.x() - 7, c.y() - 7, 14, 14), Qt::AlignCenter, text);
}

void Label(QPainter& p, QRectF r, const QColor& col, const QString& text, int px = 8) {
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    // There is no outline, so the rounded box is one solid colour behind the white text.
    p.drawRoundedRect(r, 2, 2);
    QFont font = p.font();
    font.setPixelSize(px);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kPaper);
    p.drawText(r, Qt::AlignCenter, text);
}

void Droplet(QPainter& p, const QColor& col) {
    QPainterPath drop;
    drop.moveTo(13, 4);
    // Four curves form a drop with its point at (13, 4) and a round base reaching down to y 28.
    drop.cubicTo(13, 4, 4, 15, 4, 20);
    drop.cubicTo(4, 25, 8, 28, 13, 28);
    drop.cubicTo(18, 28, 22, 25, 22, 20);
    drop.cubicTo(22, 15, 13, 4, 13, 4);
    p.setPen(Pen(kInk, 1.6));
    p.setBrush(col);
    p.drawPath(drop);
}

void Crop(QPainter& p) {
    p.setPen(Pen(kInk, 2.6));
    // Two L-shaped crop handles overlap at opposite corners, leaving an 8 x 8 dashed square in the
    // middle.
    p.drawLine(QPointF(9, 3), QPointF(9, 23));
    p.drawLine(QPointF(9, 23), QPointF(29, 23));
    p.drawLine(QPointF(3, 9), QPointF(23, 9));
    p.drawLine(QPointF(23, 9), QPointF(23, 29));
    p.setPen(QPen(kBlue, 1.4, Qt::DashLine));
    p.drawRect(QRectF(12, 12, 8, 8));
}

void Grid(QPainter& p, QRectF r, int n, const QColor& col) {
    const double w = r.width() / n, h = r.height() / n;
    p.setPen(Pen(kInk, 1.2));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            p.setBrush(col);
            // Each cell is inset half a unit and shrunk by 1.5, leaving a 1-unit gap between
            // neighbours; n = 3 over 24 units gives cells 8 wide, drawn 6.5 wide.
            p.drawRect(QRectF(r.left() + i * w + 0.5, r.top() + j * h + 0.5, w - 1.5, h - 1.5));
        }
}

void Hand(QPainter& p, const QColor& fill) {
    // One closed outline: the wrist at the bottom, the thumb bent in from the left, then four
    // fingers whose tips are rounded by cubic curves.
    QPainterPath hand;
    hand.moveTo(10, 29);
    hand.lineTo(6, 19);
    hand.cubicTo(5, 16, 8, 15, 9.5, 17.5);
    hand.lineTo(11, 20);
    hand.lineTo(11, 7);
    hand.cubicTo(11, 4.5, 14.5, 4.5, 14.5, 7);
    hand.lineTo(14.5, 15);
    hand.lineTo(14.5, 5);
    hand.cubicTo(14.5, 2.5, 18, 2.5, 18, 5);
    hand.lineTo(18, 15);
    hand.lineTo(18, 6.5);
    hand.cubicTo(18, 4, 21.5, 4, 21.5, 6.5);
    hand.lineTo(21.5, 15.5);
    hand.lineTo(21.5, 9.5);
    hand.cubicTo(21.5, 7, 25, 7, 25, 9.5);
    hand.lineTo(25, 21);
    hand.cubicTo(25, 26, 23, 29, 21, 29);
    hand.closeSubpath();
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(fill);
    p.drawPath(hand);
}

void Envelope(QPainter& p) {
    p.setPen(Pen(kInk, 1.6));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 8, 24, 17));
    p.setBrush(kSky);
    QPolygonF flap;
    // The flap is a triangle from the top corners down to the middle at y 18.
    flap << QPointF(4, 8) << QPointF(16, 18) << QPointF(28, 8);
    p.drawPolygon(flap);
}

void Circle(QPainter& p, const QColor& col, const QString& text) {
    p.setPen(Pen(col.darker(115), 1.6));
    p.setBrush(col);
    p.drawEllipse(QPointF(16, 16), 12.5, 12.5);
    QFont font = p.font();
    font.setPixelSize(18);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kPaper);
    p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, text);
}

void Globe(QPainter& p) {
    p.setPen(Pen(kBlue.darker(120), 1.6));
    p.setBrush(kSky);
    p.drawEllipse(QPointF(16, 16), 12, 12);
    p.setBrush(Qt::NoBrush);
    // A narrow 5 x 12 ellipse forms the meridian; the equator and two parallels are straight
    // lines.
    p.drawEllipse(QPointF(16, 16), 5, 12);
    p.drawLine(QPointF(4, 16), QPointF(28, 16));
    p.drawLine(QPointF(6, 10), QPointF(26, 10));
    p.drawLine(QPointF(6, 22), QPointF(26, 22));
}

void Recognize(QPainter& p) {
    Page(p, QRectF(4, 3, 17, 24));
    TextLines(p, QRectF(7, 11, 10, 12), 4);
    p.setPen(Pen(kBlue, 1));
    p.setBrush(kBlue);
    // A blue tile with a white T overlaps the page's lower right corner.
    p.drawRoundedRect(QRectF(17, 15, 13, 14), 2, 2);
    QFont font = p.font();
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kPaper);
    p.drawText(QRectF(17, 15, 13, 14), Qt::AlignCenter, QStringLiteral("T"));
}

void Strip(QPainter& p, QPointF at, const QColor& col) {
    for (int i = 0; i < 3; ++i) {
        p.setPen(Pen(kInk, 1.2));
        p.setBrush(col);
        // Three frames, 9 wide and 6.5 tall, stacked 8 units apart.
        p.drawRect(QRectF(at.x(), at.y() + i * 8, 9, 6.5));
    }
}

void Navigate(QPainter& p, bool forward, bool toEnd) {
    // The strip sits on the side the arrow leaves from: left when moving forward, right when
    // moving back.
    Strip(p, QPointF(forward ? 4 : 19, 5), kSky);
    const double y = 16;
    if (forward)
        Arrow(p, QPointF(14, y), QPointF(toEnd ? 25 : 27, y), kBlue);
    else
        Arrow(p, QPointF(18, y), QPointF(toEnd ? 7 : 5, y), kBlue);
    // Going to the end shortens the arrow by 2 units and adds a stop bar just beyond its head, at
    // x 28.5 going forward and 3.5 going back.
    if (toEnd) {
        p.setPen(Pen(kBlue, 2.6));
        const double x = forward ? 28.5 : 3.5;
        p.drawLine(QPointF(x, 10), QPointF(x, 22));
    }
}

}  // namespace

// Each case draws one glyph and returns true; unknown command numbers fall to default and return
// false with nothing drawn. Antialiasing is switched on first for every glyph.
bool DrawGlyph(QPainter& p, int command) {
    p.setRenderHint(QPainter::Antialiasing);
    switch (command) {
        case 57600:  // new
            Page(p);
            Sign(p, QPointF(23, 24), true, kGreen);
            return true;
        case 57601:  // open
            Folder(p, true);
            return true;
        case 32896:  // open folder
            // The page is drawn before the open folder, so the folder covers its lower part and
            // only the top shows, as if it stood inside.
            Folder(p, false);
            Page(p, QRectF(12, 3, 13, 13));
            Folder(p, true);
            return true;
        case 57603:  // save
            Disk(p);
            return true;
        case 57604:  // save as
            // A smaller disk leaves room for the orange pencil drawn over its lower right.
            Disk(p, QRectF(3, 3, 20, 20));
            p.setPen(Pen(kInk, 1.4));
            p.setBrush(kOrange);
            p.drawPolygon(QPolygonF() << QPointF(18, 28) << QPointF(19, 23) << QPointF(27, 15)
                                      << QPointF(30, 18) << QPointF(22, 26));
            return true;
        case 32878:  // save as JPEG
            Picture(p, QRectF(3, 3, 26, 20));
            // The JPG label overlaps the picture's lower edge.
            Label(p, QRectF(9, 21, 20, 9), kOrange, QStringLiteral("JPG"));
            return true;
        case 32877:  // PDF
            Page(p);
            Label(p, QRectF(4, 16, 22, 10), kRed, QStringLiteral("PDF"));
            return true;
        case 57607:  // print
            Printer(p);
            return true;
        case 32804:  // print at 96 dpi
            Printer(p);
            Label(p, QRectF(15, 19, 16, 10), kBlue, QStringLiteral("96"));
            return true;
        case 1046:  // fit to page
            Page(p);
            // Two arrows run from the page's centre outward toward opposite corners.
            Arrow(p, QPointF(16, 16), QPointF(10, 8), kBlue, 2);
            Arrow(p, QPointF(16, 16), QPointF(22, 25), kBlue, 2);
            return true;
        case 1047:
            Page(p);
            Label(p, QRectF(8, 12, 16, 10), kBlue, QStringLiteral("96"));
            return true;
        case 57609:  // preview
            Page(p, QRectF(4, 3, 18, 24));
            TextLines(p, QRectF(7, 10, 9, 12), 4);
            // The magnifier without a sign sits over the text lines, overlapping the page.
            Magnifier(p, QPointF(20, 19), 6, 0);
            return true;
        case 57606:  // print setup
            Printer(p);
            p.setPen(Pen(kInk, 1.4));
            p.setBrush(kOrange);
            // A small orange wheel with a white hub at the lower right.
            p.drawEllipse(QPointF(25, 25), 5, 5);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(25, 25), 1.8, 1.8);
            return true;
        case 57612:  // mail
            Envelope(p);
            return true;
        case 57665:  // exit
            p.setPen(Pen(kInk, 1.6));
            p.setBrush(QColor(189, 195, 199));
            p.drawRect(QRectF(5, 4, 14, 24));
            // The red arrow starts inside the grey door and leaves through its right edge.
            Arrow(p, QPointF(14, 16), QPointF(28, 16), kRed);
            return true;
        case 57643:  // undo
            // Both use a 220-degree span; undo turns counter-clockwise and redo clockwise.
            TurnArrow(p, false, kBlue, 330, 220);
            return true;
        case 57644:  // redo
            TurnArrow(p, true, kBlue, 210, 220);
            return true;
        case 32775:  // crop
            Crop(p);
            return true;
        case 32859: {  // polygon crop
            QPolygonF poly;
            poly << QPointF(5, 10) << QPointF(17, 4) << QPointF(28, 12) << QPointF(24, 27) << QPointF(8, 25);
            p.setPen(QPen(kInk, 2, Qt::DashLine));
            p.setBrush(kSky);
            p.drawPolygon(poly);
            p.setPen(Pen(kBlue, 1.2));
            p.setBrush(kPaper);
            // Each vertex gets a 4 x 4 white handle centred on it.
            for (const QPointF& pt : poly)
                p.drawRect(QRectF(pt.x() - 2, pt.y() - 2, 4, 4));
            return true;
        }
        case 32857:  // text stamp
            p.setPen(Pen(kRed, 2));
            p.setBrush(QColor(253, 236, 234));
            // A red-outlined stamp with a pale fill and a bold red 'Aa'.
            p.drawRoundedRect(QRectF(3, 7, 26, 18), 4, 4);
            {
                QFont font = p.font();
                font.setPixelSize(14);
                font.setBold(true);
                p.setFont(font);
                p.setPen(kRed);
                p.drawText(QRectF(3, 7, 26, 18), Qt::AlignCenter, QStringLiteral("Aa"));
            }
            return true;
        case 32864:  // capture area
            Picture(p, QRectF(3, 5, 26, 22));
            p.setPen(QPen(kRed, 2, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(9, 10, 14, 12));
            return true;
        case 32867:
            Picture(p, QRectF(3, 5, 26, 22));
            p.setPen(QPen(kInk, 1.6, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(9, 10, 14, 12));
            // The same picture and dashed frame as the capture-area glyph, with an ink frame
            // instead of red and a red cross at the lower right.
            Cross(p, QPointF(24, 24), 4, kRed);
            return true;
        case 32868:  // image editor
            Picture(p, QRectF(3, 4, 22, 18));
            p.setPen(Pen(kInk, 1.4));
            p.setBrush(kOrange);
            p.drawPolygon(QPolygonF() << QPointF(17, 29) << QPointF(18, 24) << QPointF(28, 14)
                                      << QPointF(31, 17) << QPointF(21, 27));
            return true;
        case 32800:  // delete
            Strip(p, QPointF(4, 5), kSky);
            Cross(p, QPointF(22, 16), 6, kRed);
            return true;
        case 32847:  // clear all: bin
            // A grey bin with a lid line, a handle on top and three vertical ribs.
            p.setPen(Pen(kInk, 1.6));
            p.setBrush(QColor(189, 195, 199));
            p.drawRect(QRectF(8, 9, 16, 20));
            p.drawLine(QPointF(5, 8), QPointF(27, 8));
            p.drawRect(QRectF(13, 4, 6, 4));
            p.drawLine(QPointF(12.5, 13), QPointF(12.5, 25));
            p.drawLine(QPointF(16, 13), QPointF(16, 25));
            p.drawLine(QPointF(19.5, 13), QPointF(19.5, 25));
            return true;
        case 1000:  // live view / image view
            VideoCamera(p);
            return true;
        case 32799:
            Magnifier(p, QPointF(13, 13), 9, 1);
            return true;
        case 32793:
            Magnifier(p, QPointF(13, 13), 9, -1);
            return true;
        case 32795:
            p.setPen(Pen(kInk, 1.6));
            p.setBrush(kSky);
            p.drawRect(QRectF(4, 6, 24, 20));
            {
                QFont font = p.font();
                font.setPixelSize(12);
                font.setBold(true);
                p.setFont(font);
                p.setPen(kBlue.darker(130));
                p.drawText(QRectF(4, 6, 24, 20), Qt::AlignCenter, QStringLiteral("1:1"));
            }
            return true;
        case 32797:
            Hand(p, QColor(255, 224, 189));
            return true;
        case 32861:  // fit camera picture
            VideoCamera(p);
            p.setPen(Pen(kGreen, 2));
            // Green corner marks at the top-left and bottom-right frame the camera.
            p.drawLine(QPointF(2, 3), QPointF(7, 3));
            p.drawLine(QPointF(2, 3), QPointF(2, 7));
            p.drawLine(QPointF(30, 29), QPointF(25, 29));
            p.drawLine(QPointF(30, 29), QPointF(30, 25));
            return true;
        case 32862:
            VideoCamera(p);
            Label(p, QRectF(14, 22, 16, 9), kBlue, QStringLiteral("1:1"));
            return true;
        case 32794:  // thumbnails only
            Grid(p, QRectF(4, 4, 24, 24), 3, kSky);
            return true;
        case 186:  // image toolbar
            p.setPen(Pen(kInk, 1.6));
            p.setBrush(QColor(236, 240, 241));
            p.drawRoundedRect(QRectF(3, 10, 26, 12), 2, 2);
            p.setBrush(kBlue);
            p.drawRect(QRectF(6, 13, 6, 6));
            p.setBrush(kOrange);
            p.drawRect(QRectF(13.5, 13, 6, 6));
            p.setBrush(kGreen);
            p.drawRect(QRectF(21, 13, 6, 6));
            return true;
        case 32873:  // result bar
            p.setPen(Pen(kInk, 1.6));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 5, 24, 22));
            p.setBrush(kBlue);
            p.drawRect(QRectF(4, 5, 24, 5));
            TextLines(p, QRectF(8, 14, 16, 9), 3);
            return true;
        case 32801:  // refresh
            // A 300-degree clockwise green arc nearly closes the circle.
            TurnArrow(p, true, kGreen, 100, 300);
            return true;
        case 32853:
            Navigate(p, false, true);
            return true;
        case 32851:
            Navigate(p, false, false);
            return true;
        case 32852:
            Navigate(p, true, false);
            return true;
        case 32854:
            Navigate(p, true, true);
            return true;
        case 32778: {  // flip horizontally
            p.setPen(Pen(kInk, 1.4));
            p.setBrush(kBlue);
            // Two mirrored triangles on either side of a dashed vertical axis at x 16.
            p.drawPolygon(QPolygonF() << QPointF(14, 6) << QPointF(14, 26) << QPointF(3, 26));
            p.setBrush(kSky);
            p.drawPolygon(QPolygonF() << QPointF(18, 6) << QPointF(18, 26) << QPointF(29, 26));
            p.setPen(QPen(kInk, 1.4, Qt::DashLine));
            p.drawLine(QPointF(16, 2), QPointF(16, 30));
            return true;
        }
        case 32779: {
            p.setPen(Pen(kInk, 1.4));
            p.setBrush(kBlue);
            // The same two triangles, mirrored across a horizontal dashed axis at y 16.
            p.drawPolygon(QPolygonF() << QPointF(6, 14) << QPointF(26, 14) << QPointF(26, 3));
            p.setBrush(kSky);
            p.drawPolygon(QPolygonF() << QPointF(6, 18) << QPointF(26, 18) << QPointF(26, 29));
            p.setPen(QPen(kInk, 1.4, Qt::DashLine));
            p.drawLine(QPointF(2, 16), QPointF(30, 16));
            return true;
        }
        case 32780:  // rotate left
            Page(p, QRectF(10, 10, 14, 18));
            // Short 140-degree arcs over the smaller page.
            TurnArrow(p, false, kBlue, 20, 140);
            return true;
        case 32781:
            Page(p, QRectF(8, 10, 14, 18));
            TurnArrow(p, true, kBlue, 160, 140);
            return true;
        case 32883:
            Page(p, QRectF(10, 9, 12, 16));
            // A purple 220-degree clockwise arc around a smaller page.
            TurnArrow(p, true, kPurple, 120, 220);
            return true;
        case 32791:  // rotate by angle
            p.setPen(Pen(kInk, 2));
            p.drawLine(QPointF(5, 27), QPointF(28, 27));
            p.drawLine(QPointF(5, 27), QPointF(22, 8));
            p.setPen(Pen(kOrange, 2.2));
            p.setBrush(Qt::NoBrush);
            // The arc's circle is centred at (5, 27), the angle's vertex, with radius 12; its
            // 48-degree span matches the slanted line, whose rise of 19 over 17 is about 48
            // degrees.
            p.drawArc(QRectF(-7, 15, 24, 24), 0, int(48 * 16));
            return true;
        case 32796:  // resize
            p.setPen(Pen(kInk, 1.6));
            p.setBrush(kSky);
            p.drawRect(QRectF(3, 13, 14, 16));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kInk, 1.4, Qt::DashLine));
            // A dashed outline of the full size surrounds the small filled rectangle, with an
            // arrow pointing from it toward the far corner.
            p.drawRect(QRectF(3, 3, 26, 26));
            Arrow(p, QPointF(13, 19), QPointF(25, 7), kBlue, 2.2);
            return true;
        case 32782:
            Sun(p, QPointF(14, 14), kOrange, true);
            Sign(p, QPointF(26, 26), true);
            return true;
        case 32783:
            Sun(p, QPointF(14, 14), QColor(127, 140, 141), false);
            Sign(p, QPointF(26, 26), false);
            return true;
        // 32784 and 32785 share one half-dark disc; only the sign differs, a plus for 32784 and a
        // minus for 32785.
        case 32784:
        case 32785:
            p.setPen(Pen(kInk, 1.6));
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(14, 14), 10, 10);
            p.setBrush(kInk);
            p.drawPie(QRectF(4, 4, 20, 20), 90 * 16, 180 * 16);
            Sign(p, QPointF(26, 26), command == 32784);
            return true;
        case 32786:
            Droplet(p, kRed);
            Sign(p, QPointF(26, 26), true);
            return true;
        case 32787:
            Droplet(p, QColor(230, 176, 170));
            Sign(p, QPointF(26, 26), false);
            return true;
        case 32788:  // invert
            p.setPen(Pen(kInk, 1.6));
            p.setBrush(kPaper);
            p.drawRect(QRectF(4, 4, 24, 24));
            p.setBrush(kInk);
            // The upper-left triangle of the white square is filled dark.
            p.drawPolygon(QPolygonF() << QPointF(4, 4) << QPointF(28, 4) << QPointF(4, 28));
            return true;
        case 32789: {  // grayscale
            for (int i = 0; i < 4; ++i) {
                // Four bars from dark to light: 60, 115, 170 and 225.
                const int v = 60 + i * 55;
                p.setPen(Pen(kInk, 1.2));
                p.setBrush(QColor(v, v, v));
                p.drawRect(QRectF(4 + i * 6, 6, 6, 20));
            }
            return true;
        }
        case 32790:
            // A 2 x 2 grid with the top-left and bottom-right cells filled dark, laid over the
            // white cells.
            Grid(p, QRectF(4, 4, 24, 24), 2, kPaper);
            p.setPen(Qt::NoPen);
            p.setBrush(kInk);
            p.drawRect(QRectF(4.5, 4.5, 10.5, 10.5));
            p.drawRect(QRectF(16.5, 16.5, 10.5, 10.5));
            return true;
        case 32807:  // take photograph
            Camera(p);
            return true;
        case 32855:
            Camera(p);
            Badge(p, QPointF(24, 24), kGreen, QStringLiteral("A"));
            return true;
        case 32856:
            Camera(p);
            p.setPen(Pen(kRed.darker(120), 1));
            p.setBrush(kRed);
            p.drawEllipse(QPointF(24, 24), 7, 7);
            p.setBrush(kPaper);
            p.setPen(Qt::NoPen);
            // A white square in the red disc.
            p.drawRect(QRectF(21, 21, 6, 6));
            return true;
        case 32792:  // capture settings
            Camera(p);
            p.setPen(Pen(kInk, 1.4));
            p.setBrush(kOrange);
            p.drawEllipse(QPointF(25, 25), 6, 6);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(25, 25), 2, 2);
            return true;
        case 32815: {  // camera properties: sliders
            p.setPen(Pen(kInk, 2));
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(5, 8 + i * 8), QPointF(27, 8 + i * 8));
            p.setPen(Pen(kInk, 1.4));
            // Knob positions differ per slider, so the three rails look set to different levels.
            const double knobs[3] = {20, 10, 16};
            const QColor colours[3] = {kBlue, kOrange, kGreen};
            for (int i = 0; i < 3; ++i) {
                p.setBrush(colours[i]);
                p.drawEllipse(QPointF(knobs[i], 8 + i * 8), 3.5, 3.5);
            }
            return true;
        }
        case 32858:  // video recorder
            VideoCamera(p);
            p.setPen(Pen(kRed.darker(120), 1));
            p.setBrush(kRed);
            p.drawEllipse(QPointF(24, 25), 5, 5);
            return true;
        case 32805:
            Printer(p);
            p.setPen(Pen(kRed, 3));
            p.drawPoint(QPointF(12, 8.5));
            return true;
        case 32882:
        case 32870:
        case 32872:
        case 32887:
        case 32888:
            Recognize(p);
            // All five numbers draw the same Recognize glyph; every number but 32882 adds a purple
            // language label chosen by the number.
            if (command != 32882) {
                const QString code = command == 32870   ? QStringLiteral("中")
                                     : command == 32872 ? QStringLiteral("En")
                                     : command == 32887 ? QStringLiteral("日")
                                                        : QStringLiteral("Eu");
                Label(p, QRectF(2, 18, 14, 12), kPurple, code, 8);
            }
            return true;
        case 32875:
        case 32876:
        case 32889:
        case 32890:
            // 32875, 32876, 32889 and 32890 share one drawing: a page with grey text lines and a
            // translucent dashed blue selection over them.
            Page(p, QRectF(4, 3, 20, 26));
            TextLines(p, QRectF(7, 10, 13, 14), 5, QColor(149, 165, 166));
            p.setPen(QPen(kBlue, 1.8, Qt::DashLine));
            p.setBrush(QColor(47, 128, 237, 40));
            p.drawRect(QRectF(9, 12, 18, 9));
            return true;
        case 32874:  // save result
            Page(p, QRectF(3, 3, 18, 24));
            TextLines(p, QRectF(6, 11, 10, 12), 4);
            Disk(p, QRectF(16, 16, 14, 14));
            return true;
        case 32879:
            Page(p, QRectF(3, 3, 18, 24));
            Label(p, QRectF(14, 17, 16, 12), kBlue, QStringLiteral("W"), 10);
            return true;
        case 1083:  // search
            Magnifier(p, QPointF(13, 13), 8, 0);
            return true;
        case 1085:
            Magnifier(p, QPointF(13, 13), 8, 0);
            Cross(p, QPointF(25, 25), 3.5, kRed);
            return true;
        case 32886:  // the field under the search box
            // Nothing is drawn, but the number still returns true as a known one.
            return true;
        case 32846:
            Circle(p, kBlue, QStringLiteral("?"));
            return true;
        case 32845:
            Globe(p);
            return true;
        case 32860:
            Globe(p);
            Badge(p, QPointF(24, 24), kOrange, QStringLiteral("?"));
            return true;
        case 57664:
            Circle(p, kGreen, QStringLiteral("i"));
            return true;
        case 32809:
        case 32808:
        case 32866:
        case 32880:
        case 32881:
            // These numbers share the plain globe drawn for 32845.
            Globe(p);
            return true;
        default:
            return false;
    }
}

void DrawHandCursor(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    // Reuses the DrawGlyph hand outline with a white fill instead of the skin tone used for 32797.
    Hand(p, QColor(255, 255, 255));
}
