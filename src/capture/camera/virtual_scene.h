#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "camera_controls.h"
#include "camera_devices.h"

namespace velloc {

// The picture of the built-in virtual document camera: a photograph of a page on a desk (one of the
// bundled ones), seen through a camera with a slight shake, sensor noise and, with automatic exposure,
// an occasional drift of the exposure. The pages take turns every kPageSeconds unless one is pinned
// (VELLOC_VIRTUAL_PAGE=N). Brightness, contrast and exposure are controls like a real camera's.
//
// Threads: Prepare and Compose run on the thread that feeds the pipeline; the controls may be read and
// written from another (the properties dialog) at any time.
class VirtualScene : public CameraControls {
  public:
    static constexpr double kPageSeconds = 8.0;
    static constexpr const char* kDisplayName = "Velloc virtual document camera";

    // The modes the virtual camera offers (24-bit BGR, up to 3264 x 2448 at a lower rate).
    static std::vector<CameraMode> Modes();
    // The bundled desk photographs: every "*.jpg" of the program folder's "camera" folder, by name.
    static std::vector<std::string> BundledPages(const std::string& programFolder);

    // The page pinned by VELLOC_VIRTUAL_PAGE (a number counted from 0), -1 when unset.
    static int PinnedPageFromEnvironment();

    // The pages to show (JPEG, PNG, BMP or TIFF files); -1 for no pinned page.
    VirtualScene(std::vector<std::string> pages, int pinnedPage);

    // Decodes the pages and scales each to cover width x height (plus the shake margin), cropping the
    // overflow evenly. False when no page can be read.
    bool Prepare(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The frame at time t (seconds since the stream started) into rows of `stride` bytes, top row first.
    void Compose(double t, uint8_t* out, int stride);
    // The page shown at time t.
    int PageAt(double t) const;
    size_t PageCount() const { return bases_.size(); }

    // CameraControls: brightness (-64...64), contrast (0...64, 32 = unchanged), automatic exposure
    // (menu: 1 manual, 3 automatic) and exposure (50...200 % when manual).
    std::vector<CameraControl> List() override;
    bool Get(uint32_t id, int& value) override;
    bool Set(uint32_t id, int value) override;

    // The exposure gain at time t (1.0 without drift), the drift included when exposure is automatic.
    double GainAt(double t) const;

  private:
    void BuildTable(double gain, uint8_t (&table)[256]) const;

    std::vector<std::string> pages_;
    int pinned_;
    int width_ = 0, height_ = 0, margin_ = 0;
    std::vector<std::vector<uint8_t>> bases_;  // per page: (width + 2 margin) x (height + 2 margin) BGR
    int baseStride_ = 0;
    std::vector<int8_t> noise_;
    uint32_t random_ = 0x9E3779B9u;
    std::atomic<int> brightness_{0}, contrast_{32}, autoExposure_{3}, exposure_{100};
};

}  // namespace velloc
