/*
 * Builds the images the codec tests save, measures how far two pictures differ, and decodes saved
 * files with a second decoder for comparison. ScratchDir makes a unique folder with mkdtemp and
 * removes it with everything inside when destroyed, so each test works on its own files.
 * MakePatternImage sets the palette and then the pixels; for the grey-palette and black-and-white
 * patterns the palette is set in a second pass. PeerDecode sends TIFF files to libtiff and
 * everything else to Qt; both give pictures top row first. MaxDifferenceToPeer maps those rows
 * onto RasterImage rows in reverse order.
 */
#include "codec_test_util.h"

#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <QImage>
#include <QImageReader>

namespace velloc::test {

// mkdtemp replaces the trailing XXXXXX in place with a unique suffix and creates the folder, so
// parallel tests get separate folders.
ScratchDir::ScratchDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "velloc-codec-XXXXXX").string();
    dir_ = mkdtemp(templ.data());
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

RasterImage MakePatternImage(uint32_t width, uint32_t height, uint32_t bpp, Pattern pattern) {
    // The format given here does not matter to callers, who pass the format they want to Save.
    RasterImage img(width, height, bpp, kFormatBmp);
    const uint32_t colours = img.NumColors();
    for (uint32_t i = 0; i < colours; ++i) {
        switch (pattern) {
            case Pattern::kGreyPalette:
            case Pattern::kBlackWhite:
                break;
            case Pattern::kGreyRamp: {
                // At 4 bits the 16 entries are 0, 17, 34 … 255; entry 3 is 51.
                const auto v = static_cast<uint8_t>(i * 255 / (colours - 1));
                img.SetPaletteColor(i, Rgb{v, v, v});
                break;
            }
            default:
                // Components wrap in the uint8_t casts: entry 7 is (270, 164, 710), stored as (14,
                // 164, 198).
                img.SetPaletteColor(i,
                                    Rgb{static_cast<uint8_t>(i * 37 + 11), static_cast<uint8_t>(255 - i * 13),
                                        static_cast<uint8_t>(i * 101 + 3)});
        }
    }
    if (pattern == Pattern::kGreyPalette || pattern == Pattern::kBlackWhite) {
        // Entry i = (i, i, i): a greyscale image as the codecs recognise it; 1 bit: black, white.
        for (uint32_t i = 0; i < colours; ++i) {
            // With two entries the values are 0 and 255; otherwise entry i is plain i, so a 4-bit
            // grey palette reaches only 15.
            const auto v = static_cast<uint8_t>(colours == 2 ? i * 255 : i);
            img.SetPaletteColor(i, Rgb{v, v, v});
        }
    }
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (bpp == 24) {
                // Gradients in x and y, with a sine in blue. At (0, 0) the colour is (40, 30,
                // 120), and every channel stays between 20 and 230, so nothing clips.
                const double fx = static_cast<double>(x) / width, fy = static_cast<double>(y) / height;
                img.SetPixelColor(
                    x, y,
                    Rgb{static_cast<uint8_t>(40 + 180 * fx), static_cast<uint8_t>(30 + 200 * fy),
                        static_cast<uint8_t>(120 + 100 * std::sin(6.0 * fx + 3.0 * fy))});
            } else if (pattern == Pattern::kGreyPalette && bpp == 8) {
                // At x = 60, y = 10 the value is 230; at x = 90, y = 10 it is 320, folded to 190.
                const uint32_t v = (x * 3 + y * 5) % 510;  // a triangle wave: no jumps
                img.SetPixelIndex(x, y, static_cast<uint8_t>(v > 255 ? 510 - v : v));
            } else {
                img.SetPixelIndex(x, y, static_cast<uint8_t>((x * 7 + y * 3 + x * y) % colours));
            }
        }
    }
    return img;
}

int MaxColourDifference(const RasterImage& a, const RasterImage& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int worst = 0;
    for (uint32_t y = 0; y < a.Height(); ++y)
        for (uint32_t x = 0; x < a.Width(); ++x) {
            const Rgb p = a.PixelColor(x, y), q = b.PixelColor(x, y);
            // The result is the worst single component anywhere: one pixel off by 30 in red gives
            // 30.
            worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return worst;
}

double MeanColourDifference(const RasterImage& a, const RasterImage& b) {
    double sum = 0;
    for (uint32_t y = 0; y < a.Height(); ++y)
        for (uint32_t x = 0; x < a.Width(); ++x) {
            const Rgb p = a.PixelColor(x, y), q = b.PixelColor(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return sum / (3.0 * a.Width() * a.Height());
}

namespace {

PeerPicture TiffPeer(const std::string& path) {
    PeerPicture out;
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif) return out;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    // If the size tags are missing, width and height stay 0; the read is then skipped and an empty
    // picture comes back.
    std::vector<uint32_t> raster(size_t{w} * h);
    // ORIENTATION_TOPLEFT makes libtiff deliver the top row first, the order PeerPicture promises,
    // whatever orientation the file records.
    if (w && h && TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        out.width = w;
        out.height = h;
        for (uint32_t v : raster) {
            out.pixels.push_back(Rgb{static_cast<uint8_t>(TIFFGetR(v)), static_cast<uint8_t>(TIFFGetG(v)),
                                     static_cast<uint8_t>(TIFFGetB(v))});
            out.alpha.push_back(static_cast<uint8_t>(TIFFGetA(v)));
        }
    }
    TIFFClose(tif);
    return out;
}

}  // namespace

bool PeerAvailable(uint32_t format) {
    // libtiff is linked in, so TIFF always has a peer. Any other format is asked of Qt by name,
    // and anything not BMP or PNG is asked as jpeg.
    if (format == kFormatTiff) return true;
    const char* name = format == kFormatBmp ? "bmp" : format == kFormatPng ? "png" : "jpeg";
    return QImageReader::supportedImageFormats().contains(name);
}

PeerPicture PeerDecode(const std::string& path) {
    PeerPicture out;
    // An unreadable file gives an empty string, so no header matches and Qt's null image leaves
    // the result empty.
    const std::string head = ReadBytes(path).substr(0, 4);
    // These are the little- and big-endian TIFF headers; only files starting with one go to
    // libtiff.
    if (head == std::string("II*\0", 4) || head == std::string("MM\0*", 4)) return TiffPeer(path);
    QImage image(QString::fromStdString(path));
    if (image.isNull()) return out;
    // Converting to ARGB32 lets palette, grey and RGB files all be read pixel by pixel the same
    // way.
    image = image.convertToFormat(QImage::Format_ARGB32);
    out.width = image.width();
    out.height = image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb v = image.pixel(x, y);
            out.pixels.push_back(Rgb{static_cast<uint8_t>(qRed(v)), static_cast<uint8_t>(qGreen(v)),
                                     static_cast<uint8_t>(qBlue(v))});
            out.alpha.push_back(static_cast<uint8_t>(qAlpha(v)));
        }
    return out;
}

int MaxDifferenceToPeer(const PeerPicture& peer, const RasterImage& image) {
    if (peer.width != image.Width() || peer.height != image.Height()) return -1;
    int worst = 0;
    for (uint32_t y = 0; y < peer.height; ++y)
        for (uint32_t x = 0; x < peer.width; ++x) {
            const Rgb p = peer.pixels[size_t{y} * peer.width + x];
            // Peer row 0, the top, is compared with image row Height() - 1.
            const Rgb q = image.PixelColor(x, image.Height() - 1 - y);
            worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        }
    return worst;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace velloc::test
