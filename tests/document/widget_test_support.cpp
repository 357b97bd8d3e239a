#include "widget_test_support.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>

namespace velloc::testing {

MessageRecorder::MessageRecorder(int a) : answer(a) {
    SetMessageSink([this](const MessageRequest& r) {
        asked.push_back(r);
        return answer;
    });
}

MessageRecorder::~MessageRecorder() {
    SetMessageSink({});
}

QString WriteImage(const QString& path, uint32_t w, uint32_t h, uint32_t format, Rgb colour, uint32_t bpp) {
    RasterImage img;
    EXPECT_NE(img.Create(w, h, bpp, format), nullptr);
    if (bpp <= 8) img.SetGrayPalette();
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            img.SetPixelColor(x, y, colour);
    EXPECT_TRUE(img.Save(path.toStdString(), format)) << img.LastError();
    return path;
}

Rgb PixelTopDown(const RasterImage& image, long x, long y) {
    return image.PixelColor(x, static_cast<long>(image.Height()) - 1 - y);
}

bool WaitFor(const std::function<bool()>& pred, int ms) {
    return QTest::qWaitFor(pred, ms);
}

}  // namespace velloc::testing

// The widget tests need a QApplication on the main thread for their whole run.
// Test discovery runs the program without the test environment: the widgets are offscreen regardless.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
