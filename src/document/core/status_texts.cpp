/*
 * Formats each status-bar pane into a small char buffer with snprintf and converts the result from
 * UTF-8 to UTF-16.
 */
#include "status_texts.h"

#include <cstdio>

#include "code_page.h"

namespace velloc {

std::u16string IndexPaneText(int currentIndex, int count) {
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d", currentIndex + 1, count);
    return FromUtf8(text);
}

std::u16string NamePaneText(const std::u16string& documentPath) {
    // Both slash kinds separate components, so C:\a\b.png and /a/b.png both give b.png; a path
    // with neither is returned whole.
    const size_t cut = documentPath.find_last_of(u"/\\");
    return cut == std::u16string::npos ? documentPath : documentPath.substr(cut + 1);
}

std::u16string SizePaneText(size_t totalBytes) {
    char text[48];
    // The integer division happens before the cast, so 1536 bytes shows as "  1.00kb".
    std::snprintf(text, sizeof text, "%6.2fkb", static_cast<double>(totalBytes / 1024));
    return FromUtf8(text);
}

std::u16string DimsPaneText(long width, long height, long bpp) {
    char text[80];
    std::snprintf(text, sizeof text, "%ldx%ldx%ld", width, height, bpp);
    return FromUtf8(text);
}

std::u16string ZoomPaneText(float zoom) {
    char text[48];
    std::snprintf(text, sizeof text, "%4.1f %%", static_cast<double>(zoom) * 100.0);
    return FromUtf8(text);
}

}  // namespace velloc
