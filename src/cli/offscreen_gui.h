#pragma once

#include <QGuiApplication>
#include <memory>

namespace velloc::cli {

// A QGuiApplication on the offscreen platform for the commands that draw text or print: fonts and the
// PDF printer work without a display. Create one per command run, on the main thread.
class OffscreenGui {
  public:
    OffscreenGui() {
        static char name[] = "velloc-cli", platform[] = "-platform", offscreen[] = "offscreen";
        static char* argv[] = {name, platform, offscreen, nullptr};
        static int argc = 3;
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }

  private:
    std::unique_ptr<QGuiApplication> app_;
};

}  // namespace velloc::cli
