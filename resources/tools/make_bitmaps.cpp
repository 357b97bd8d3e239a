// Build tool: draws the toolbar and menu bitmaps, the hand cursor and the toolbar skin of the resource sets.
//   velloc_mkbitmaps <layout.json> <output folder>
//   velloc_mkbitmaps --skin <skin file>
// Bitmaps are 24-bit BMP strips with RGB 77, 176, 236 where they are transparent, one image per
// non-separator button of their toolbar, in button order.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>
#include <vector>

#include "glyphs.h"

namespace {

const QColor kKey(77, 176, 236);
const QColor kBackdrop(240, 243, 246);  // what soft edges are blended against

enum class Variant { Normal, Hot, Disabled };

// Returns the nonzero entries of the array stored under the decimal string of id, in order; zero
// and non-numeric entries are dropped, so each strip gets one cell per remaining entry, and a
// missing key yields an empty list.
std::vector<int> Buttons(const QJsonObject& toolbars, int id) {
    std::vector<int> commands;
    for (const QJsonValue& v : toolbars.value(QString::number(id)).toArray())
        if (v.toInt() != 0) commands.push_back(v.toInt());
    return commands;
}

// Turns an ARGB drawing into the keyed 24-bit form.
QImage Keyed(const QImage& argb) {
    // Pixels under alpha 40 become the key colour; every other pixel is blended over kBackdrop,
    // because a 24-bit BMP has no alpha channel.
    QImage out(argb.size(), QImage::Format_RGB888);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = QColor::fromRgba(argb.pixel(x, y));
            if (c.alpha() < 40) {
                out.setPixelColor(x, y, kKey);
                continue;
            }
            // For example, a black pixel at alpha 128 gives a = 128/255 ≈ 0.502, so red = 0 + 240
            // × 0.498 = 119.5, which truncates to 119.
            const double a = c.alphaF();
            out.setPixelColor(x, y,
                              QColor(int(c.red() * a + kBackdrop.red() * (1 - a)),
                                     int(c.green() * a + kBackdrop.green() * (1 - a)),
                                     int(c.blue() * a + kBackdrop.blue() * (1 - a))));
        }
    return out;
}

// Draws one command into a transparent cell. Normal and Hot use the glyph's own colours; Disabled
// recolours it. Any command other than the search field goes through DrawGlyph.
QImage Cell(int command, QSize cell, int glyph, Variant variant) {
    QImage image(cell, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (command == 32886) {
        // The field under the search box.
        const QRectF field(2, (cell.height() - 24) / 2.0, cell.width() - 4, 24);
        p.setPen(QPen(QColor(160, 174, 188), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(field, 3, 3);
    } else {
        p.save();
        // Centres the glyph and scales the 32-unit design square to glyph pixels. A 78 × 40 cell
        // with glyph 32 shifts by (23, 4) at scale 1. A 28 × 28 cell with glyph 24 shifts by (2,
        // 2) at scale 0.75.
        p.translate((cell.width() - glyph) / 2.0, (cell.height() - glyph) / 2.0);
        p.scale(glyph / 32.0, glyph / 32.0);
        // A missing glyph only prints a warning and leaves that cell empty, so the strip keeps its
        // button order.
        if (!DrawGlyph(p, command)) std::fprintf(stderr, "velloc_mkbitmaps: no glyph for %d\n", command);
        p.restore();
    }
    // The first painter must end before the variant pass. That pass either opens a second painter
    // or writes pixels directly.
    p.end();
    if (variant == Variant::Hot) {
        QPainter h(&image);
        // SourceAtop lightens only pixels the glyph already covers; transparent areas stay
        // transparent, so they still key out later.
        h.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        h.fillRect(image.rect(), QColor(255, 255, 255, 45));
    } else if (variant == Variant::Disabled) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = QColor::fromRgba(image.pixel(x, y));
                if (c.alpha() == 0) continue;
                // Maps brightness into the range 150..240 and cuts alpha to three quarters. Black
                // becomes 150 and white becomes 240.
                const int g = 150 + qGray(c.rgb()) * 90 / 255;
                image.setPixelColor(x, y, QColor(g, g, g, c.alpha() * 3 / 4));
            }
    }
    return image;
}

bool Strip(const std::vector<int>& commands, QSize cell, int glyph, Variant variant, const QString& path) {
    // The strip is as wide as all the cells side by side, and cell i starts at x = i × cell width.
    QImage strip(cell.width() * int(commands.size()), cell.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (size_t i = 0; i < commands.size(); ++i)
        p.drawImage(int(i) * cell.width(), 0, Cell(commands[i], cell, glyph, variant));
    p.end();
    // Converts to plain ARGB32 before keying, so Keyed reads unpremultiplied colour and alpha.
    return Keyed(strip.convertToFormat(QImage::Format_ARGB32)).save(path, "BMP");
}

bool Cursor(const QString& path) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    DrawHandCursor(p);
    p.end();
    // The cursor is saved as PNG with its alpha intact, unlike the keyed BMP strips.
    return image.save(path, "PNG");
}

// The program's icon: the camera on a rounded tile.
bool Icon(const QString& path) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 64);
    g.setColorAt(0, QColor(86, 160, 246));
    g.setColorAt(1, QColor(36, 104, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(QRectF(12, 22, 40, 28), 5, 5);
    p.drawRect(QRectF(24, 16, 16, 8));
    p.setBrush(QColor(36, 104, 200));
    p.drawEllipse(QPointF(32, 36), 9, 9);
    p.setBrush(QColor(214, 234, 252));
    p.drawEllipse(QPointF(32, 36), 5, 5);
    p.end();
    return image.save(path, "PNG");
}

bool Skin(const QString& path) {
    QImage image(8, 96, QImage::Format_RGB888);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, image.height());
    g.setColorAt(0.0, QColor(252, 253, 255));
    g.setColorAt(0.5, QColor(236, 242, 248));
    g.setColorAt(1.0, QColor(218, 228, 238));
    // The gradient fills the whole image first. The two light lines at the top and the darker line
    // at row 95 are then drawn over it.
    p.fillRect(image.rect(), g);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(0, 0, 7, 0);
    p.setPen(QColor(247, 250, 253));
    p.drawLine(0, 1, 7, 1);
    p.setPen(QColor(190, 204, 218));
    p.drawLine(0, 95, 7, 95);
    p.end();
    return image.save(path, "BMP");
}

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform must be set before QGuiApplication is constructed. That lets the tool
    // paint without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The skin option is checked before the argument-count test, because both forms take exactly
    // three arguments.
    if (argc == 3 && QByteArray(argv[1]) == "--skin") return Skin(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (argc != 3) {
        std::fprintf(stderr, "usage: velloc_mkbitmaps <layout.json> <output folder> | --skin <skin file>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QJsonObject toolbars =
        QJsonDocument::fromJson(file.readAll()).object().value("toolbars").toObject();
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out + "/bitmap");
    QDir().mkpath(out + "/cursor");
    QDir().mkpath(out + "/icon");

    const auto main = Buttons(toolbars, 128);
    const auto second = Buttons(toolbars, 186);
    const auto menu = Buttons(toolbars, 168);
    // Using &= runs every writer even after one fails. The exit code is 1 if any output could not
    // be saved.
    bool ok = true;
    ok &= Strip(main, QSize(78, 40), 32, Variant::Normal, out + "/bitmap/162.bmp");
    ok &= Strip(main, QSize(78, 40), 32, Variant::Hot, out + "/bitmap/163.bmp");
    ok &= Strip(main, QSize(78, 40), 32, Variant::Disabled, out + "/bitmap/161.bmp");
    ok &= Strip(main, QSize(16, 16), 16, Variant::Normal, out + "/bitmap/128.bmp");
    ok &= Strip(second, QSize(28, 28), 24, Variant::Normal, out + "/bitmap/191.bmp");
    ok &= Strip(second, QSize(28, 28), 24, Variant::Hot, out + "/bitmap/190.bmp");
    ok &= Strip(second, QSize(28, 28), 24, Variant::Disabled, out + "/bitmap/189.bmp");
    ok &= Strip(second, QSize(16, 16), 16, Variant::Normal, out + "/bitmap/186.bmp");
    ok &= Strip(menu, QSize(16, 16), 16, Variant::Normal, out + "/bitmap/170.bmp");
    ok &= Cursor(out + "/cursor/175.png");
    ok &= Icon(out + "/icon/128.png");
    return ok ? 0 : 1;
}
