#pragma once

#include <cstddef>
#include <string>

namespace velloc {

// The texts of the five status-bar panes that describe the image.
struct StatusTexts {
    std::u16string index;  // pane 0: "%d/%d", current thumbnail (from 1) / number of thumbnails
    std::u16string name;   // pane 1: the file name of the document path
    std::u16string size;   // pane 2: "%6.2fkb", whole kilobytes of the image's total size
    std::u16string dims;   // pane 3: "%dx%dx%d", width x height x bits per pixel
    std::u16string zoom;   // pane 4: "%4.1f %%", zoom x 100
};

std::u16string IndexPaneText(int currentIndex, int count);  // currentIndex counted from 0
std::u16string NamePaneText(const std::u16string& documentPath);
std::u16string SizePaneText(size_t totalBytes);
std::u16string DimsPaneText(long width, long height, long bpp);
std::u16string ZoomPaneText(float zoom);

}  // namespace velloc
