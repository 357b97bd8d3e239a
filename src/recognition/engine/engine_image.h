#pragma once

#include <memory>

#include "kv_engine.h"

struct Pix;

namespace velloc::kv {

struct PixDeleter {
    void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Allocation of engine images: rows of exactly width bytes in one block, every byte set to fill.
KV_Image* AllocateImage(int width, int height, int fill);
void FreeImage(KV_Image* image);

// An 8-bit grey copy of an engine image's bounds (the whole image when the bounds are not set).
PixPtr ToPix(const KV_Image& image);

// Finds the skew of the text lines of a grey page and, when it is found with confidence, turns the page
// level (white brought in at the corners). Returns the degrees the page was turned clockwise, 0 when not.
float Deskew(PixPtr& grey);

// Evens out uneven lighting (a photograph's shadows and vignetting) of a grey page, so that one threshold
// separates ink from paper everywhere. Pages that are already even come back nearly unchanged.
void EvenLighting(PixPtr& grey);

// The median height of the print's connected parts (strokes, letters, parts of characters) of a grey
// picture, in pixels; 0 when there is no print.
int MedianPrintHeight(Pix* grey);

// Grey levels below these on a page whose paper is white are ink: print (and the rules drawn solid for the
// recogniser), and the rules a table's grid is found from. The thin rules of a photographed table, blurred
// to light grey, stay whole at either; the lighter level keeps the faintest of them unbroken. A light
// shading of table cells (about 92 % of the paper) stays paper at both.
constexpr int kPrintInkBelow = 200;
constexpr int kRuleInkBelow = 210;

// The bilevel picture of a grey page (1 is ink): the page's paper evened out to white, then everything
// darker than inkBelow is ink, so that thin grey rules stay whole under uneven light. Null when memory
// runs out.
PixPtr BilevelPicture(Pix* grey, int inkBelow = kPrintInkBelow);

// Draws the ruled lines of a grey page solid black: the straight runs of ink of the page's bilevel picture
// (same size) at least minLength pixels long, across or down. Returns whether the page has a ruled grid (at
// least two such lines across and two down).
bool DrawRulesSolid(PixPtr& grey, Pix* bilevel, int minLength);

// Paints over long horizontal rules (underlines) of a grey image with white.
void RemoveUnderlines(PixPtr& grey);

// Writes a bilevel picture (1 bit per pixel, 1 is ink) into the engine image: in each row the first
// width/8 bytes hold eight pixels each, the most significant bit leftmost. The rest of the row is 0.
void PackBilevel(Pix* bilevel, KV_Image& image);

}  // namespace velloc::kv
