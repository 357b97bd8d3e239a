/*
 * Tests the live camera view CVideoView on the virtual camera. The checks cover taking photographs
 * by command, by the camera's button and by auto-capture, questions about names already taken,
 * zoom and fit commands, keeping the chosen mode in the profile, a camera being unplugged, and the
 * capture settings dialog. TestHost stands in for the view's host: it serves an in-memory
 * configuration and records each report the view sends back. LiveViewTest builds a folder of its
 * own for each test, holding a desk picture and a camera profile, and points the environment at
 * it. Started opens the view and waits for the first frame. Commands are run and queried by
 * numeric id.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>

#include "atomic_file.h"
#include "capture_settings_dialog.h"
#include "code_page.h"
#include "config_file.h"
#include "raster_image.h"
#include "video_host.h"
#include "video_view.h"
#include "widget_test_support.h"

using namespace velloc;
namespace fs = std::filesystem;

namespace {

// The configuration section that holds all photograph settings used below.
constexpr char16_t kTake[] = u"TAKE_PHOTOS_SET";

// Each override stores or counts what the view reports, so tests can assert on it afterwards.
class TestHost : public VideoHost {
  public:
    ConfigFile config;
    std::u16string configPath;
    std::vector<QString> saved;
    // Both stay -1 until the view reports a page size.
    int pageHeight = -1, pageWidth = -1;
    bool autoCapture = false;
    // Counts calls to LeaveLiveView; the unplug test waits for it to reach 1.
    int left = 0;
    // While false the host reports no preset area, and the settings dialog then drops Preinstall.
    bool preset = false;
    PresetArea area;
    ConfigFile* Config() override { return &config; }
    std::u16string ConfigPath() override { return configPath; }
    bool PresetAreaSet() const override { return preset; }
    PresetArea Preset() const override { return area; }
    void SetPageSize(int h, int w) override { pageHeight = h, pageWidth = w; }
    void PhotographSaved(const QString& path) override { saved.push_back(path); }
    void SetAutoCapture(bool on) override { autoCapture = on; }
    void LeaveLiveView() override { ++left; }
};

class LiveViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep concurrent runs and separate tests from sharing a
        // folder; remove_all clears anything left from an earlier run.
        dir_ = fs::temp_directory_path() / ("velloc-live-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "camera");
        RasterImage desk(400, 300, 24, kFormatJpeg);
        for (uint32_t y = 0; y < 300; ++y)
            for (uint32_t x = 0; x < 400; ++x)
                desk.SetPixelColor(
                    x, y, (x > 120 && x < 280 && y > 30 && y < 270) ? Rgb{235, 235, 230} : Rgb{70, 55, 40});
        ASSERT_TRUE(desk.Save((dir_ / "camera/page.jpg").string(), kFormatJpeg));
        fs::create_directories(dir_ / "xdg/velloc");
        // The profile fixes the mode at BGR 640x480, which the zoom test expects on start.
        ASSERT_TRUE(
            WriteFileAtomically((dir_ / "xdg/velloc/profile.ini").string(), "[avcap]\nMode=BGR 640x480\n"));
        // The profile is read from under this folder; the mode test later reads it back through
        // CameraProfile::DefaultPath.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((dir_ / "xdg").string()));
        qputenv("VELLOC_CAMERA", "virtual");

        // Numbered names start at 7 with step 5, as in the command-line test.
        ConfigFile& c = host_.config;
        c.SetString(u"savePath", FromUtf8((dir_ / "photos").string()), kTake);
        c.SetString(u"fileName", u"card", kTake);
        c.SetInt(u"nomenclature", 1, kTake);
        c.SetInt(u"initialValue", 7, kTake);
        c.SetInt(u"increment", 5, kTake);
        c.SetString(u"pictureFormat", u"jpg", kTake);
        c.SetInt(u"imageDirection", 0, kTake);
        c.SetString(u"sizePicture", u"A4", kTake);
        c.SetString(u"enPage", u"All,A4,A5,x3,x4,x5,x6,x7,x8,x9,x10,Preinstall", kTake);
        c.SetString(u"enImgDir", u"Straighten,Right,Left,None", kTake);
        // Page size A4 is 297 by 210, which the view passes on to the host as height and width.
        c.SetString(u"A4", u"297,210", u"PAGE_SIZE");
        c.SetInt(u"interval", 3, kTake);
        c.SetInt(u"thumbnailNum", 3, kTake);
        c.SetString(u"scanTempImg", u"scanTemp.bmp", kTake);
        host_.configPath = FromUtf8((dir_ / "config.cfg").string());
    }
    void TearDown() override {
        qunsetenv("VELLOC_CAMERA");
        fs::remove_all(dir_);
    }
    // Shows the view at 640 × 480 and expects the preview to start and deliver a frame within 10
    // s; on failure it still returns the view.
    std::unique_ptr<CVideoView> Started() {
        auto view = std::make_unique<CVideoView>(host_);
        view->SetProgramFolder(dir_.string() + "/");
        view->resize(640, 480);
        view->show();
        EXPECT_TRUE(view->StartPreview());
        EXPECT_TRUE(view->Graph().WaitForFrame(10000));
        return view;
    }
    QString Photo(const char* name) const {
        return QString::fromStdString((dir_ / "photos" / name).string());
    }

    fs::path dir_;
    TestHost host_;
};

}  // namespace

TEST_F(LiveViewTest, PhotographsByCommandByButtonAndByAutoCapture) {
    auto view = Started();
    // Any question would be answered No; the test asserts below that none is asked.
    velloc::testing::MessageRecorder messages(kIdNo);

    // 32807 is the take command, which the auto-capture part below checks as disabled.
    ASSERT_TRUE(view->Commands().Execute(32807));
    ASSERT_TRUE(view->WaitForPhotographs(20000));
    ASSERT_EQ(host_.saved, std::vector<QString>{Photo("card_7.jpg")});
    // sizePicture A4 resolves through PAGE_SIZE to 297 and 210.
    EXPECT_EQ(host_.pageHeight, 297);
    EXPECT_EQ(host_.pageWidth, 210);
    RasterImage photo;
    ASSERT_TRUE(photo.Load(Photo("card_7.jpg").toStdString(), kFormatJpeg));
    // Under 384 pixels wide in a 640-pixel frame.
    EXPECT_LT(photo.Width(), 640u * 6 / 10) << "trimmed to the page";
    EXPECT_GT(photo.Height(), photo.Width());

    // The camera's button: a taken name gets a free one, nobody is asked.
    ASSERT_TRUE(WriteFileAtomically(Photo("card_12.jpg").toStdString(), "older"));
    view->TakePhoto();
    // The trace is card_12 taken, so card_12_2, then the counter moves on to card_17.
    view->TakePhoto();  // a burst: the second is queued behind the first
    ASSERT_TRUE(view->WaitForPhotographs(20000));
    EXPECT_EQ(host_.saved,
              (std::vector<QString>{Photo("card_7.jpg"), Photo("card_12_2.jpg"), Photo("card_17.jpg")}));
    EXPECT_TRUE(messages.asked.empty());

    // Auto-capture: one at once, the take command disabled meanwhile.
    ASSERT_TRUE(view->Commands().Execute(32855));
    EXPECT_TRUE(view->AutoCapture());
    EXPECT_TRUE(host_.autoCapture);
    EXPECT_FALSE(view->Commands().State(32807)->enabled);
    EXPECT_FALSE(view->Commands().State(32855)->enabled);
    ASSERT_TRUE(view->WaitForPhotographs(20000));
    // 17 + 5 = 22.
    EXPECT_EQ(host_.saved.back(), Photo("card_22.jpg"));
    ASSERT_TRUE(view->Commands().Execute(32856));
    EXPECT_FALSE(view->AutoCapture());
    EXPECT_FALSE(host_.autoCapture);
}

TEST_F(LiveViewTest, TakenNameIsAskedAboutWhenSomeoneIsThere) {
    auto view = Started();
    // Saved and unset so the view asks questions as if someone were present; it is restored at the
    // end only if it was set.
    const QByteArray unattended = qgetenv("VELLOC_UNATTENDED");
    qunsetenv("VELLOC_UNATTENDED");
    fs::create_directories(dir_ / "photos");
    ASSERT_TRUE(WriteFileAtomically(Photo("card_7.jpg").toStdString(), "older"));
    {
        velloc::testing::MessageRecorder messages(kIdNo);
        view->Commands().Execute(32807);
        ASSERT_EQ(messages.asked.size(), 1u);
        // The question's text begins with the taken file name and a space.
        EXPECT_EQ(messages.asked[0].id, 61833);
        EXPECT_TRUE(
            QString::fromStdU16String(messages.asked[0].text).startsWith(QStringLiteral("card_7.jpg ")));
    }
    // Answering No ends the take without a photograph, so the wait still succeeds.
    ASSERT_TRUE(view->WaitForPhotographs(5000));
    EXPECT_TRUE(host_.saved.empty()) << "No: no photograph";
    {
        velloc::testing::MessageRecorder messages(kIdYes);
        ASSERT_TRUE(WriteFileAtomically(Photo("card_12.jpg").toStdString(), "older"));
        view->Commands().Execute(32807);
        // This take raises two questions, the second with id 61832; answering Yes replaces
        // card_12.jpg.
        ASSERT_EQ(messages.asked.size(), 2u);
        EXPECT_EQ(messages.asked[1].id, 61832);
        ASSERT_TRUE(view->WaitForPhotographs(20000));
    }
    EXPECT_EQ(host_.saved, std::vector<QString>{Photo("card_12.jpg")});
    // The five-byte placeholder was replaced by a real photograph.
    EXPECT_GT(fs::file_size(Photo("card_12.jpg").toStdString()), 100u) << "replaced by the photograph";
    if (!unattended.isNull()) qputenv("VELLOC_UNATTENDED", unattended);
}

TEST_F(LiveViewTest, ZoomAndFitCommands) {
    auto view = Started();
    EXPECT_EQ(view->Graph().Mode().Name(), "BGR 640x480");
    EXPECT_FALSE(view->Commands().State(32793)->enabled);
    EXPECT_TRUE(view->Commands().State(32861)->checked);
    // 32799 raises the zoom by 0.1, from 1.0 to 1.1.
    ASSERT_TRUE(view->Commands().Execute(32799));
    EXPECT_NEAR(view->Zoom(), 1.1f, 1e-5);
    QWheelEvent toward(QPointF(100, 100), QPointF(100, 100), {}, QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &toward);
    EXPECT_NEAR(view->Zoom(), 1.2f, 1e-5);
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    // The zoom is centred on the mouse at (100, 100), so the view scrolls right.
    EXPECT_GT(view->ScrollPosition().x(), 0) << "zoomed around the mouse";
    ASSERT_TRUE(view->Commands().Execute(32862));
    EXPECT_FALSE(view->FitMode());
    // After 32862 the zoom equals the 640-pixel frame width divided by the view's width.
    EXPECT_NEAR(view->Zoom(), 640.0f / view->width(), 1e-5);
    ASSERT_TRUE(view->Commands().Execute(32861));
    EXPECT_EQ(view->Zoom(), 1.0f);
    // Waits 400 ms so the repaint timer draws at least one frame.
    QTest::qWait(400);
    EXPECT_GT(view->FramesDrawn(), 0u) << "repainted by timer 128";
}

TEST_F(LiveViewTest, ChosenModeIsKeptInTheProfile) {
    auto view = Started();
    view->ChooseMode("BGR 1280x720");
    EXPECT_EQ(view->Graph().Mode().Name(), "BGR 1280x720");
    // Switching modes restarts the frames, which now come at 1280 pixels wide.
    EXPECT_TRUE(view->Graph().WaitForFrame(10000));
    EXPECT_EQ(view->Graph().VideoWidth(), 1280);
    EXPECT_EQ(CameraProfile::ReadIni(CameraProfile::DefaultPath()).mode, "BGR 1280x720");
    // A mode change must not make the view leave live view.
    EXPECT_EQ(host_.left, 0);
}

TEST_F(LiveViewTest, UnpluggedCameraLeavesTheLiveView) {
    auto view = Started();
    velloc::testing::MessageRecorder messages(kIdOk);
    view->Graph().SimulateUnplug();
    // Polls for up to 200 × 25 ms = 5 s for the view to leave live view.
    for (int i = 0; i < 200 && host_.left == 0; ++i)
        QTest::qWait(25);
    EXPECT_EQ(host_.left, 1);
    // The unplug produces exactly one message, answered Ok.
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_FALSE(view->Graph().Running());
    // Plugged in again: live view again.
    EXPECT_TRUE(view->StartPreview());
    EXPECT_TRUE(view->Graph().WaitForFrame(10000));
}

TEST_F(LiveViewTest, SettingsDialogHoldsItsRangesAndStoresByPosition) {
    velloc::testing::MessageRecorder messages(kIdOk);
    host_.config.SetString(u"sizePicture", u"Preinstall", kTake);
    host_.config.SetString(u"enPage", u"All,A4,A5,x3,x4,x5,x6,x7,x8,x9,x10,Preinstall", kTake);
    // Built with Preinstall chosen while the host has no preset area.
    CCaptureSettingsDlg dialog(host_.config, QStringLiteral("en"), false);
    auto* page = dialog.findChild<QComboBox*>(QStringLiteral("c1013"));
    ASSERT_TRUE(page);
    // The 12 entries of enPage minus Preinstall leave 11.
    EXPECT_EQ(page->count(), 11) << "no Preinstall without a preset area";
    EXPECT_EQ(page->currentIndex(), 0) << "Preinstall counts as All";
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("c1005"))->isChecked());

    struct Row {
        const char* control;
        const char* value;
    };
    // One bad value at a time: accepting fails, shows a message and leaves the result at 0, then
    // the field is restored before the next row.
    const Row refused[] = {{"c1078", "2"}, {"c1078", "11"}, {"c1008", "0"}, {"c1008", "7"}, {"c1007", "0"}};
    for (const Row& r : refused) {
        auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(r.control));
        const QString before = field->text();
        field->setText(QString::fromLatin1(r.value));
        dialog.accept();
        EXPECT_EQ(dialog.result(), 0) << r.control << " " << r.value;
        field->setText(before);
    }
    // Exactly one message per refused value.
    EXPECT_EQ(messages.asked.size(), std::size(refused));
    // Index 2 is the third entry, A5 after All and A4, and the dialog stores that entry's name.
    page->setCurrentIndex(2);
    dialog.findChild<QLineEdit*>(QStringLiteral("c1078"))->setText(QStringLiteral("10"));
    // Choosing c1004 stores nomenclature as 0.
    dialog.findChild<QRadioButton*>(QStringLiteral("c1004"))->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(host_.config.GetString(u"sizePicture", kTake), u"A5");
    EXPECT_EQ(host_.config.GetString(u"interval", kTake), u"10");
    EXPECT_EQ(host_.config.GetString(u"nomenclature", kTake), u"0");
}
