#pragma once

#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "doc_frame.h"
#include "message_sink.h"
#include "raster_image.h"

namespace velloc::testing {

// A main frame for the document's widget tests: the mode, the five panes and the preset flag.
class TestFrame : public DocFrame {
  public:
    WorkMode mode = kModeImage;
    int switches = 0;
    int preset = 0;
    QString panes[5];
    QString resultShown;
    WorkMode Mode() const override { return mode; }
    void SwitchMode() override {
        ++switches;
        mode = mode == kModeImage ? kModeVideo : kModeImage;
    }
    void SetPaneText(int pane, const QString& text) override { panes[pane] = text; }
    int PresetArea() const override { return preset; }
    void SetPresetArea(int flag) override { preset = flag; }
    QWidget* Window() override { return nullptr; }
    void ShowResultText(const QString& text) override { resultShown = text; }
    QString ResultText() const override { return resultShown; }
    QString hint;
    void ShowToolHint(const QString& text) override { hint = text; }
    QString search;  // the search box
    int thumbnailsActivated = 0;
    int resultBars = 0;
    QString SearchText() const override { return search; }
    void ActivateThumbnails() override { ++thumbnailsActivated; }
    void ShowResultBar() override { ++resultBars; }
};

// Answers every message box with a fixed answer and records what was asked.
class MessageRecorder {
  public:
    explicit MessageRecorder(int answer = kIdOk);
    ~MessageRecorder();
    int answer;
    std::vector<MessageRequest> asked;
};

// Writes a w x h image of one colour in a format; returns the path.
QString WriteImage(const QString& path, uint32_t w, uint32_t h, uint32_t format, Rgb colour = {90, 120, 150},
                   uint32_t bpp = 24);
// The colour of pixel (x, y), y from the top row.
Rgb PixelTopDown(const RasterImage& image, long x, long y);
// Waits (running the event loop) until pred holds or ms pass.
bool WaitFor(const std::function<bool()>& pred, int ms = 5000);

}  // namespace velloc::testing
