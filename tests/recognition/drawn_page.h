#pragma once
// A packed bilevel page in the engine image form with a result list, drawn by a test.
#include <deque>
#include <string>

#include "engine_api.h"

namespace velloc::test {

// A packed bilevel page (engine image form) and a result list, made for a test.
class DrawnPage {
  public:
    DrawnPage(int width, int height) { DefaultEngineApi().allocImage(0, &image_, width, height, 0); }
    ~DrawnPage() { DefaultEngineApi().freeImage(0, &image_); }

    void Ink(int x0, int y0, int x1, int y1) {  // right and bottom exclusive
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                image_->rows[y][x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    void VRule(int x, int y0, int y1) { Ink(x, y0, x + 2, y1 + 2); }
    void HRule(int y, int x0, int x1) { Ink(x0, y, x1 + 2, y + 2); }
    // A field over a block of "print": strokes 3 pixels wide, 3 apart.
    void Text(int left, int top, int right, int bottom, const char* text = "word") {
        for (int x = left; x + 3 <= right; x += 6)
            Ink(x, top, x + 3, bottom);
        texts_.push_back(text);
        fields_.push_back(BField{nullptr, static_cast<int16_t>(left), static_cast<int16_t>(top),
                                 static_cast<int16_t>(right), static_cast<int16_t>(bottom), 0.0f, nullptr,
                                 nullptr});
    }
    BField* Fields() {
        for (size_t i = 0; i < fields_.size(); ++i) {
            fields_[i].text = texts_[i].data();
            fields_[i].next = i + 1 < fields_.size() ? &fields_[i + 1] : nullptr;
        }
        return fields_.empty() ? nullptr : &fields_[0];
    }
    const KV_Image* Image() const { return image_; }

  private:
    KV_Image* image_ = nullptr;
    std::deque<std::string> texts_;
    std::deque<BField> fields_;
};

}  // namespace velloc::test
