// Draws the virtual document camera's desk photographs: pages of our own lying a little askew on a desk,
// lit from one side, 3264 x 2448 like an eight-megapixel document camera. Run it with the output folder:
//     velloc_mkdeskphotos data/camera
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace {

constexpr int kWidth = 3264;
constexpr int kHeight = 2448;
constexpr int kPageW = 1360;  // an A4 page about 1920 pixels high in the frame
constexpr int kPageH = 1924;
// Pixels per millimetre, about 6.48, from an A4 page 297 mm tall drawn kPageH pixels high; every
// layout measure below is given in millimetres and multiplied by this.
constexpr double kMm = kPageH / 297.0;

QFont Font(const char* family, double pt, bool bold = false, bool italic = false) {
    QFont f(QString::fromLatin1(family));
    // For example 11.5 pt is 11.5 x 0.3528 = 4.06 mm, and times about 6.48 that gives 26 pixels
    // after truncation.
    f.setPixelSize(static_cast<int>(pt * 0.3528 * kMm));  // points to millimetres to pixels
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QImage Paper() {
    QImage page(kPageW, kPageH, QImage::Format_RGB32);
    QPainter p(&page);
    QLinearGradient g(0, 0, kPageW, kPageH);
    g.setColorAt(0, QColor(247, 246, 241));
    g.setColorAt(1, QColor(236, 234, 227));
    p.fillRect(page.rect(), g);
    // Paper fibre: faint specks.
    QRandomGenerator rng(7);
    // Seed 7 gives every page the same specks; each speck's grey is 215 to 244, with its blue
    // lowered by 4 for a warm tint.
    for (int i = 0; i < 6000; ++i) {
        const int v = 215 + static_cast<int>(rng.bounded(30));
        p.setPen(QColor(v, v, v - 4));
        p.drawPoint(static_cast<int>(rng.bounded(kPageW)), static_cast<int>(rng.bounded(kPageH)));
    }
    return page;
}

// Writes paragraphs into the page's text column from y; returns the y after them.
int Paragraphs(QPainter& p, const QStringList& paragraphs, const QFont& font, int y, int indent = 0) {
    p.setFont(font);
    p.setPen(QColor(28, 28, 30));
    // The left margin is 25 mm (161 px) plus the indent; the column ends 25 mm before the right
    // edge, so with no indent it is 1037 px wide.
    const int left = static_cast<int>(25 * kMm) + indent;
    const int width = kPageW - static_cast<int>(50 * kMm) - indent;
    for (const QString& text : paragraphs) {
        // boundingRect, with the full page height as the limit, returns the wrapped height of the
        // paragraph, so the drawn box fits the text and its bottom gives the next start.
        const QRect box = p.boundingRect(QRect(left, y, width, kPageH), Qt::TextWordWrap, text);
        p.drawText(box, Qt::TextWordWrap, text);
        // Each paragraph is followed by a 4 mm (25 px) gap.
        y = box.bottom() + static_cast<int>(4 * kMm);
    }
    return y;
}

QImage LetterPage() {
    QImage page = Paper();
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    int y = static_cast<int>(28 * kMm);
    // Each Paragraphs call returns the y below its text, which becomes the next call's start, so
    // the blocks stack from top to bottom.
    y = Paragraphs(p, {QStringLiteral("Harbour Street Library")}, Font("DejaVu Serif", 20, true), y);
    y = Paragraphs(p, {QStringLiteral("Notice to readers, 14 March")}, Font("DejaVu Serif", 13, false, true),
                   y);
    y += static_cast<int>(4 * kMm);
    y = Paragraphs(
        p,
        {QStringLiteral("From the first of April the reading room opens at half past eight on "
                        "weekdays and closes at seven in the evening. On Saturdays the hours stay "
                        "as they are, from ten until four."),
         QStringLiteral("The old card catalogue will move to the first floor, next to the local "
                        "history shelves. Readers who still use it will find a new lamp and two "
                        "chairs there, and the drawers have been labelled again by hand."),
         QStringLiteral("Books borrowed before the move may be returned at either desk. Please do "
                        "not leave them in the box by the door while the painters are at work; the "
                        "box will be taken away for a fortnight."),
         QStringLiteral("Questions about the new hours can be left with the staff or written in "
                        "the green book on the counter. We read every page of it on Mondays.")},
        Font("DejaVu Serif", 11.5), y);
    y += static_cast<int>(6 * kMm);
    // The closing lines are indented 80 mm (518 px), which also narrows their column by that much.
    Paragraphs(p, {QStringLiteral("With thanks for your patience,"), QStringLiteral("The library staff")},
               Font("DejaVu Serif", 11.5, false, true), y, static_cast<int>(80 * kMm));
    return page;
}

QImage TablePage() {
    QImage page = Paper();
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    int y = static_cast<int>(26 * kMm);
    y = Paragraphs(p, {QStringLiteral("Workshop timetable, spring term")}, Font("DejaVu Sans", 17, true), y);
    y = Paragraphs(p, {QStringLiteral("Rooms may change; the board in the hall shows the latest plan.")},
                   Font("DejaVu Sans", 10.5), y);
    y += static_cast<int>(3 * kMm);

    const int left = static_cast<int>(22 * kMm);
    // Five edges bound four columns: Day 34 mm, Workshop 54, Room 44 and Seats 34, so the table is
    // 166 mm wide.
    const int cols[] = {0, 34, 88, 132, 166};  // column edges in millimetres from the left rule
    const int rowH = static_cast<int>(13 * kMm);
    const QStringList header = {QStringLiteral("Day"), QStringLiteral("Workshop"), QStringLiteral("Room"),
                                QStringLiteral("Seats")};
    const QList<QStringList> rows = {
        {QStringLiteral("Monday"), QStringLiteral("Bookbinding"), QStringLiteral("B12"),
         QStringLiteral("14")},
        {QStringLiteral("Tuesday"), QStringLiteral("Letterpress printing"), QStringLiteral("Print shop"),
         QStringLiteral("8")},
        {QStringLiteral("Wednesday"), QStringLiteral("Paper marbling"), QStringLiteral("B12"),
         QStringLiteral("12")},
        {QStringLiteral("Thursday"), QStringLiteral("Closed for stocktaking"), QString(), QString()},
        {QStringLiteral("Friday"), QStringLiteral("Calligraphy"), QStringLiteral("A3"), QStringLiteral("16")},
        {QStringLiteral("Saturday"), QStringLiteral("Repair clinic"), QStringLiteral("Hall"),
         QStringLiteral("20")},
    };
    const int top = y;
    // One header row plus six data rows gives 7 rows and 8 horizontal rules.
    const int rowsTotal = static_cast<int>(rows.size()) + 1;
    const int right = left + static_cast<int>(cols[4] * kMm);
    auto x = [&](int c) { return left + static_cast<int>(cols[c] * kMm); };
    // Shades only the header row, before the rules, so the rules are drawn on top of it.
    p.fillRect(QRect(left, top, right - left, rowH), QColor(222, 222, 216));
    p.setPen(QPen(QColor(30, 30, 30), 3));
    for (int r = 0; r <= rowsTotal; ++r)
        p.drawLine(left, top + r * rowH, right, top + r * rowH);
    for (int c = 0; c <= 4; ++c) {
        // Vertical rules are drawn one row at a time so that single segments can be left out.
        for (int r = 0; r < rowsTotal; ++r) {
            // Thursday's workshop cell spans the last three columns.
            if (r == 4 && (c == 2 || c == 3)) continue;
            p.drawLine(x(c), top + r * rowH, x(c), top + (r + 1) * rowH);
        }
    }
    auto cell = [&](int r, int c0, int c1, const QString& text, const QFont& f) {
        p.setFont(f);
        // Text starts 3 mm inside the cell's left edge and is laid out in the cell narrowed by 5
        // mm, centred vertically.
        p.drawText(QRect(x(c0) + static_cast<int>(3 * kMm), top + r * rowH,
                         x(c1) - x(c0) - static_cast<int>(5 * kMm), rowH),
                   Qt::AlignVCenter | Qt::AlignLeft, text);
    };
    for (int c = 0; c < 4; ++c)
        cell(0, c, c + 1, header[c], Font("DejaVu Sans", 11, true));
    for (int r = 0; r < rows.size(); ++r) {
        // A row with no room, Thursday here, puts its day in the first column and its workshop, in
        // italics, across columns 1 to 4.
        if (rows[r][2].isEmpty()) {
            cell(r + 1, 0, 1, rows[r][0], Font("DejaVu Sans", 11));
            cell(r + 1, 1, 4, rows[r][1], Font("DejaVu Sans", 11, false, true));
            continue;
        }
        for (int c = 0; c < 4; ++c)
            cell(r + 1, c, c + 1, rows[r][c], Font("DejaVu Sans", 11));
    }
    // Text resumes 8 mm below the last rule.
    y = top + rowsTotal * rowH + static_cast<int>(8 * kMm);
    Paragraphs(
        p,
        {QStringLiteral("Bring an apron to the marbling and printing workshops. Materials are provided; "
                        "a small fee for paper is collected on the day.")},
        Font("DejaVu Sans", 10.5), y);
    return page;
}

QImage NotesPage() {
    QImage page = Paper();
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    int y = static_cast<int>(28 * kMm);
    y = Paragraphs(p, {QStringLiteral("Minutes of the garden committee")}, Font("DejaVu Sans", 16, true), y);
    y = Paragraphs(p, {QStringLiteral("Held in the shed on the second Sunday, eleven members present.")},
                   Font("DejaVu Sans", 11), y);
    y += static_cast<int>(2 * kMm);
    // The numbered items are indented 4 mm so they stand clear of the heading's left edge.
    y = Paragraphs(
        p,
        {QStringLiteral("1.  The water butts are full again after the rain. The tap on the north "
                        "butt drips and will be replaced before May."),
         QStringLiteral("2.  Plot seven is free. The waiting list has three names; the first of "
                        "them will be asked this week."),
         QStringLiteral("3.  The seed swap takes place on the last Saturday of the month, from ten "
                        "in the morning, under the big pear tree."),
         QStringLiteral("4.  Compost bins: please cut stems into short pieces and keep the lids "
                        "closed, since the foxes have found them.")},
        Font("DejaVu Sans", 11), y, static_cast<int>(4 * kMm));
    y += static_cast<int>(4 * kMm);
    Paragraphs(p,
               {QStringLiteral("Next meeting: the first Sunday of next month at four o'clock. Tea and cake "
                               "as usual; volunteers for the cake are welcome.")},
               Font("DejaVu Sans", 11, false, true), y);
    return page;
}

// The desk: a base colour with grain and a light falling from the top left.
void Desk(QPainter& p, QColor base, bool grain, quint32 seed) {
    p.fillRect(0, 0, kWidth, kHeight, base);
    QRandomGenerator rng(seed);
    if (grain) {
        // 900 curves each cross the full width at a random height, bending by up to 20 px at the
        // thirds, to suggest wood grain.
        for (int i = 0; i < 900; ++i) {
            const int y = static_cast<int>(rng.bounded(kHeight));
            // The shade lies in -12..11, so lighter() gets 88..111; factors below 100 give a
            // darker colour.
            const int shade = static_cast<int>(rng.bounded(24)) - 12;
            // The pen width is 1 to 4 pixels.
            p.setPen(QPen(base.lighter(100 + shade), 1 + rng.bounded(4)));
            QPainterPath path(QPointF(0, y));
            path.cubicTo(kWidth / 3.0, y + rng.bounded(40) - 20.0, 2 * kWidth / 3.0,
                         y + rng.bounded(40) - 20.0, kWidth, y + rng.bounded(30) - 15.0);
            p.drawPath(path);
        }
    } else {
        // Without grain, the desk gets 40000 single-pixel specks, each from 10 percent darker to 9
        // percent lighter than the base.
        for (int i = 0; i < 40000; ++i) {
            const int shade = static_cast<int>(rng.bounded(20)) - 10;
            p.setPen(base.lighter(100 + shade));
            p.drawPoint(static_cast<int>(rng.bounded(kWidth)), static_cast<int>(rng.bounded(kHeight)));
        }
    }
}

void PlacePage(QPainter& p, const QImage& page, QPointF centre, double degrees) {
    p.save();
    // Translating to the centre before rotating turns the page about its own centre, and the page
    // is then drawn with its centre at the origin.
    p.translate(centre);
    p.rotate(degrees);
    // A soft shadow below the page, lit from the top left.
    for (int i = 12; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 10));
        p.drawRoundedRect(QRectF(-kPageW / 2.0 + 6, -kPageH / 2.0 + 10, kPageW + i * 2.5, kPageH + i * 2.5),
                          i, i);
    }
    p.drawImage(QPointF(-kPageW / 2.0, -kPageH / 2.0), page);
    // Restoring drops the translate and rotate, so Light works in plain frame coordinates.
    p.restore();
}

void Light(QPainter& p) {
    // Light from a lamp at the top left: the far corner falls off by about a fifth.
    QRadialGradient g(QPointF(kWidth * 0.3, kHeight * 0.25), kWidth * 0.95);
    g.setColorAt(0, QColor(255, 250, 240, 0));
    g.setColorAt(0.6, QColor(0, 0, 0, 25));
    g.setColorAt(1, QColor(0, 0, 0, 70));
    p.fillRect(0, 0, kWidth, kHeight, g);
}

bool Write(const QString& path, QImage photo) {
    // JPEG quality 90; the written path goes to standard output and a failure to standard error.
    if (!photo.save(path, "JPEG", 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform must be chosen before QGuiApplication is built, so the tool runs
    // without a display; the application object is needed for font rendering.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The exit code is 2 for a wrong argument count, 1 if any photograph failed to write, and 0
    // otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: velloc_mkdeskphotos FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    struct Scene {
        const char* name;
        QImage page;
        QColor desk;
        bool grain;
        QPointF centre;
        double degrees;
    };
    // All three pages are rendered here, before any photograph is drawn; each scene fixes the desk
    // colour, grain, page position and tilt in degrees.
    const Scene scenes[] = {
        {"desk_1_notice.jpg", LetterPage(), QColor(112, 74, 46), true, QPointF(1660, 1230), -3.5},
        {"desk_2_table.jpg", TablePage(), QColor(58, 60, 64), false, QPointF(1600, 1215), 2.6},
        {"desk_3_minutes.jpg", NotesPage(), QColor(86, 98, 112), false, QPointF(1700, 1240), -1.2},
    };
    bool ok = true;
    // Seeds 1, 2 and 3 give each desk its own texture while keeping every run identical.
    quint32 seed = 1;
    for (const Scene& s : scenes) {
        QImage photo(kWidth, kHeight, QImage::Format_RGB32);
        QPainter p(&photo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        Desk(p, s.desk, s.grain, seed++);
        PlacePage(p, s.page, s.centre, s.degrees);
        Light(p);
        // Ending the painter finishes all drawing on photo before it is saved.
        p.end();
        // Write comes first so it runs for every scene, even after an earlier failure.
        ok = Write(folder + QLatin1Char('/') + QString::fromLatin1(s.name), photo) && ok;
    }
    return ok ? 0 : 1;
}
