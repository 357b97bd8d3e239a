#include "engine_page.h"

#include <leptonica/allheaders.h>

namespace velloc::kv {
namespace {

struct PixaDeleter {
    void operator()(Pixa* pixa) const { pixaDestroy(&pixa); }
};
struct BoxDeleter {
    void operator()(Box* box) const { boxDestroy(&box); }
};

constexpr int kReduction = 4;              // the page is looked for at a quarter of the size
constexpr double kAllPageFraction = 0.97;  // a page covering this much of the picture needs nothing
constexpr double kMinPageFraction = 0.15;  // a bright region smaller than this is not a page

}  // namespace

bool WhitenAroundPage(PixPtr& grey) {
    const int w = pixGetWidth(grey.get()), h = pixGetHeight(grey.get());
    if (w < 16 * kReduction || h < 16 * kReduction) return false;
    PixPtr small(pixScaleAreaMap(grey.get(), 1.0f / kReduction, 1.0f / kReduction));
    if (!small) return false;
    l_int32 threshold = 0;
    if (pixSplitDistributionFgBg(small.get(), 0.1f, 1, &threshold, nullptr, nullptr, nullptr) != 0)
        return false;
    // Bright pixels (paper) as foreground.
    PixPtr bright(pixThresholdToBinary(small.get(), threshold));
    if (!bright) return false;
    pixInvert(bright.get(), bright.get());
    Pixa* rawPixa = nullptr;
    Boxa* boxes = pixConnComp(bright.get(), &rawPixa, 4);
    boxaDestroy(&boxes);
    std::unique_ptr<Pixa, PixaDeleter> parts(rawPixa);
    if (!parts) return false;
    const int n = pixaGetCount(parts.get());
    int best = -1;
    l_int32 bestCount = 0;
    for (int i = 0; i < n; ++i) {
        PixPtr part(pixaGetPix(parts.get(), i, L_CLONE));
        l_int32 count = 0;
        pixCountPixels(part.get(), &count, nullptr);
        if (count > bestCount) {
            bestCount = count;
            best = i;
        }
    }
    if (best < 0) return false;
    PixPtr page(pixaGetPix(parts.get(), best, L_COPY));
    std::unique_ptr<Box, BoxDeleter> box(pixaGetBox(parts.get(), best, L_COPY));
    PixPtr holes(pixHolesByFilling(page.get(), 4));
    if (!holes || !box) return false;
    pixOr(page.get(), page.get(), holes.get());
    // The page mask in the reduced picture, shrunk a little so that the page's shadowed edge counts as desk.
    PixPtr mask(pixCreate(pixGetWidth(small.get()), pixGetHeight(small.get()), 1));
    l_int32 bx = 0, by = 0, bw = 0, bh = 0;
    boxGetGeometry(box.get(), &bx, &by, &bw, &bh);
    pixRasterop(mask.get(), bx, by, bw, bh, PIX_SRC, page.get(), 0, 0);
    PixPtr inner(pixErodeBrick(nullptr, mask.get(), 3, 3));
    l_int32 pageCount = 0;
    pixCountPixels(inner.get(), &pageCount, nullptr);
    const double fraction = static_cast<double>(pageCount) /
                            (static_cast<double>(pixGetWidth(small.get())) * pixGetHeight(small.get()));
    if (fraction >= kAllPageFraction || fraction < kMinPageFraction) return false;
    PixPtr full(pixExpandReplicate(inner.get(), kReduction));
    if (!full) return false;
    pixInvert(full.get(), full.get());  // the desk
    // The light is evened out while the desk is still dark: evened after the desk were white, the paper
    // along the page's edge would be measured against the white desk and come out as a grey band, which
    // looks like a ruled line.
    EvenLighting(grey);
    pixPaintThroughMask(grey.get(), full.get(), 0, 0, 255);
    return true;
}

}  // namespace velloc::kv
