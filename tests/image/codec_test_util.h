#pragma once

// Helpers shared by the codec tests: scratch folders, pattern images and an independent decoder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "raster_image.h"

namespace velloc::test {

// A fresh folder below the system's temporary folder, removed with the object.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    const std::filesystem::path& dir() const { return dir_; }

  private:
    std::filesystem::path dir_;
};

// kGreyPalette: entry i = (i, i, i); kGreyRamp: entry i = i * 255 / (entries - 1).
enum class Pattern { kColourPalette, kGreyPalette, kGreyRamp, kBlackWhite, kColour };

// A width x height image of the given depth filled with a pattern that uses every palette entry and
// differs from row to row and column to column; 24-bit patterns are smooth enough for JPEG.
RasterImage MakePatternImage(uint32_t width, uint32_t height, uint32_t bpp, Pattern pattern);

// Largest difference of any colour component between two images of the same size; -1 when the sizes
// differ.
int MaxColourDifference(const RasterImage& a, const RasterImage& b);
double MeanColourDifference(const RasterImage& a, const RasterImage& b);

// The picture as an independent decoder sees it, top row first, or empty when that decoder is not
// built in or cannot read the file. Qt's image reader reads BMP, PNG and JPEG; TIFF goes through
// libtiff's own RGBA reader.
struct PeerPicture {
    uint32_t width = 0, height = 0;
    std::vector<Rgb> pixels;     // top row first
    std::vector<uint8_t> alpha;  // same order
    bool empty() const { return pixels.empty(); }
};
PeerPicture PeerDecode(const std::string& path);
bool PeerAvailable(uint32_t format);

// Largest component difference between a peer picture and an image; -1 when sizes differ.
int MaxDifferenceToPeer(const PeerPicture& peer, const RasterImage& image);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

}  // namespace velloc::test
