#pragma once

#include "engine_image.h"

namespace velloc::kv {

// Finds a page photographed on a darker desk: the largest bright region of the picture, its holes (the
// print) filled. When the page leaves a noticeable part of the picture to the desk, the picture's light is
// evened out (EvenLighting), the desk is painted white and true is returned; a picture that is all page (a
// scan, a clean page) is left as it is.
bool WhitenAroundPage(PixPtr& grey);

}  // namespace velloc::kv
