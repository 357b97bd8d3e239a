/*
 * Drives RecorderWindow on the virtual camera, checks the WebM file it records and its message
 * when no camera starts, and shows how RecorderTexts picks a language from the program name. SetUp
 * writes a desk picture into camera/ under the test folder. It then makes that folder the program
 * folder and caps camera modes at 640 × 480 pixels. main selects Qt's offscreen platform unless
 * one is already set, and builds the QApplication before any test creates widgets.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "atomic_file.h"
#include "capture_temp_dir.h"
#include "raster_image.h"
#include "recorder_window.h"

using namespace velloc;

namespace {

class RecorderTest : public velloc::test::CaptureTempDir {
  protected:
    void SetUp() override {
        CaptureTempDir::SetUp();
        // camera/ under the program folder holds the page image; programFolder below points at
        // this folder and ends in a slash.
        std::filesystem::create_directories(dir_ / "camera");
        RasterImage desk(320, 240, 24, kFormatJpeg);
        for (uint32_t y = 0; y < 240; ++y)
            for (uint32_t x = 0; x < 320; ++x)
                desk.SetPixelColor(x, y, (x > 80 && x < 240) ? Rgb{235, 235, 230} : Rgb{70, 55, 40});
        ASSERT_TRUE(desk.Save(Path("camera/page.jpg"), kFormatJpeg));
        options_.choice = {CameraChoice::kVirtual, 0};
        options_.programFolder = dir_.string() + "/";
        // Caps the chosen mode at 307200 pixels.
        options_.maxModePixels = 640 * 480;
    }
    CCaptureGraph::Options options_;
};

}  // namespace

TEST_F(RecorderTest, RecordsIntoThePhotographsFolderAndShowsTheFile) {
    const QString folder = QString::fromStdString(Path("photos"));
    // The "en" prefix of the program's file name selects English, so the labels below compare
    // against English text.
    RecorderWindow window(options_, folder, RecorderTexts::ForProgram(QStringLiteral("/p/bin/enVidrec")));
    ASSERT_TRUE(window.StartPreview());
    // The button is found by its object name "record", not by its label.
    auto* button = window.findChild<QPushButton*>(QStringLiteral("record"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), QStringLiteral("Record"));

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(window.Recording());
    EXPECT_EQ(button->text(), QStringLiteral("Stop"));
    const QString path = window.FilePath();
    // Recordings go straight into the given folder, with a VID_ prefix and the .webm extension.
    EXPECT_TRUE(path.startsWith(folder + QStringLiteral("/VID_"))) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".webm")));
    // Records for about one second before stopping.
    QTest::qWait(1000);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(window.Recording());
    EXPECT_TRUE(window.StatusText().isEmpty()) << window.StatusText().toStdString();
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path.toStdString(), bytes));
    // These four bytes are the EBML signature that starts every Matroska/WebM file, and V_VP8 is
    // the VP8 codec identifier.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x1A\x45\xDF\xA3"));
    EXPECT_NE(bytes.find("V_VP8"), std::string::npos);
    EXPECT_EQ(button->text(), QStringLiteral("Record")) << "the preview runs again";

    // A name already taken (the same second) gets a free one.
    const QString next = NextRecordingPath(folder, QStringLiteral("webm"));
    EXPECT_NE(next, path);
    EXPECT_TRUE(next.endsWith(QStringLiteral(".webm")));
}

TEST_F(RecorderTest, WithoutACameraTheWindowSaysSo) {
    // No camera exists at index 9, so the preview cannot start.
    options_.choice = {CameraChoice::kIndex, 9};
    RecorderWindow window(options_, QString::fromStdString(Path("photos")),
                          RecorderTexts::ForProgram("jpVidrec"));
    EXPECT_FALSE(window.StartPreview());
    // The message is in Japanese because the program name starts with "jp".
    EXPECT_EQ(window.StatusText(), QStringLiteral("カメラを起動できません。"));
    // With no camera, the record button stays disabled.
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("record"))->isEnabled());
}

TEST(RecorderTexts, LanguageFollowsTheProgramName) {
    struct Row {
        const char* program;
        const char* title;
    };
    // The prefix is read from the file name after its folder, as the /x/bin/ row shows; a name
    // with no known prefix falls back to English.
    const Row rows[] = {{"enVidrec", "Video recorder"}, {"/x/bin/chVidrec", "录像"},
                        {"chtVidrec", "錄影"},          {"pgVidrec", "Gravador de vídeo"},
                        {"jpVidrec", "ビデオ録画"},     {"velloc_vidrec", "Video recorder"}};
    for (const Row& r : rows)
        EXPECT_EQ(RecorderTexts::ForProgram(QString::fromUtf8(r.program)).title, QString::fromUtf8(r.title))
            << r.program;
}

int main(int argc, char** argv) {
    // Offscreen lets the tests run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
