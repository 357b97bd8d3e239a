#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "command_rules.h"
#include "thumb_view.h"
#include "velloc_doc.h"
#include "velloc_view.h"
#include "widget_test_support.h"

using namespace velloc;
using namespace velloc::testing;

namespace {

class ViewTools : public ::testing::Test {
  protected:
    void SetUp() override {
        view = new CVellocView(doc);
        view->setFrameShape(QFrame::NoFrame);
        view->resize(640, 480);
        view->show();
        doc.SetFrame(&frame);
        doc.SetView(view);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    void TearDown() override { delete view; }

    void Open(uint32_t w, uint32_t h) {
        MessageRecorder dontSave(kIdNo);  // reopening after a change asks to save it
        ASSERT_TRUE(
            doc.OpenDocumentFile(WriteImage(dir.filePath("v.png"), w, h, kFormatPng, Rgb{20, 40, 60})));
        doc.ActualSize();
    }
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent e(type, QPointF(p), QPointF(view->viewport()->mapToGlobal(p)), button, buttons, mods);
        QApplication::sendEvent(view->viewport(), &e);
    }
    void Drag(std::vector<QPoint> points, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton, Qt::LeftButton, mods);
        for (size_t i = 1; i < points.size(); ++i)
            Send(QEvent::MouseMove, points[i], Qt::NoButton, Qt::LeftButton, mods);
        Send(QEvent::MouseButtonRelease, points.back(), Qt::LeftButton, Qt::NoButton, mods);
    }
    void DoubleClick(QPoint p) {
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        Send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    void Wheel(QPoint p, int delta) {
        QWheelEvent e(QPointF(p), QPointF(view->viewport()->mapToGlobal(p)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &e);
    }

    QTemporaryDir dir;
    TestFrame frame;
    CVellocDoc doc;
    CVellocView* view = nullptr;
};

}  // namespace

TEST_F(ViewTools, CropRectangleIsCutAtTheImageEdgeAndNeedsADoubleClickOnIt) {
    struct Row {
        QPoint from, to, click;
        uint32_t w, h;  // image size after the double click
    };
    const Row rows[] = {
        {{100, 100}, {200, 150}, {150, 120}, 100, 50},   // inside the image
        {{250, 150}, {400, 300}, {260, 160}, 50, 50},    // reaches past the right and bottom edges
        {{200, 140}, {100, 100}, {150, 120}, 100, 40},   // drawn backwards: normalised
        {{100, 100}, {200, 150}, {400, 400}, 300, 200},  // double click outside the rectangle: nothing
    };
    for (const Row& r : rows) {
        Open(300, 200);
        doc.Commands().Execute(kCmdCropTool);
        ASSERT_EQ(doc.Tool(), kCmdCropTool);
        Drag({r.from, (r.from + r.to) / 2, r.to});
        ASSERT_FALSE(view->Tracker().Empty());
        DoubleClick(r.click);
        EXPECT_EQ(doc.Image()->Width(), r.w) << r.from.x() << "," << r.from.y();
        EXPECT_EQ(doc.Image()->Height(), r.h) << r.from.x() << "," << r.from.y();
        doc.SetTool(0);
        EXPECT_TRUE(view->Tracker().Empty());  // leaving the tool empties the rectangle
    }
}

// The crop rectangle also applies on Enter (Return or the keypad's Enter); Esc drops it. While the tool is
// in use the status bar says how.
TEST_F(ViewTools, CropRectangleAppliesOnEnterEscCancelsAndTheStatusBarSaysSo) {
    struct Row {
        Qt::Key key;
        uint32_t w, h;  // image size after the key
    };
    const Row rows[] = {{Qt::Key_Return, 100, 50}, {Qt::Key_Enter, 100, 50}, {Qt::Key_Escape, 300, 200}};
    for (const Row& r : rows) {
        Open(300, 200);
        doc.Commands().Execute(kCmdCropTool);
        EXPECT_TRUE(frame.hint.contains("Enter")) << frame.hint.toStdString();
        Drag({{100, 100}, {150, 120}, {200, 150}});
        QTest::keyClick(view, r.key);
        EXPECT_EQ(doc.Image()->Width(), r.w) << r.key;
        EXPECT_EQ(doc.Image()->Height(), r.h) << r.key;
        EXPECT_TRUE(view->Tracker().Empty());
        EXPECT_EQ(doc.Tool(), kCmdCropTool);    // the tool stays for the next rectangle
        QTest::keyClick(view, Qt::Key_Return);  // no rectangle: nothing happens
        EXPECT_EQ(doc.Image()->Width(), r.w);
        doc.SetTool(0);
        EXPECT_TRUE(frame.hint.isEmpty());
    }
}

// A region tool reaches recognition from the image view it was chosen in and from one made again later
// (F6, the live view, a double click), without choosing the tool again.
TEST_F(ViewTools, RegionToolsKeepWorkingAfterTheImageViewIsMadeAgain) {
    std::vector<std::pair<int, QRect>> asked;
    doc.Recognition().SetRegionHandler([&](int tool, const QRect& rect) { asked.emplace_back(tool, rect); });
    Open(300, 200);
    doc.Commands().Execute(kCmdRegionTool2);
    for (int round = 0; round < 2; ++round) {
        Drag({{50, 40}, {100, 70}, {150, 90}});
        Send(QEvent::MouseButtonPress, {100, 60}, Qt::LeftButton, Qt::LeftButton);  // a press on it
        Send(QEvent::MouseButtonRelease, {100, 60}, Qt::LeftButton, Qt::NoButton);
        ASSERT_EQ(asked.size(), static_cast<size_t>(round + 1)) << "round " << round;
        EXPECT_EQ(asked.back().first, kCmdRegionTool2);
        EXPECT_EQ(asked.back().second, QRect(QPoint(50, 40), QPoint(149, 89)));
        // The image view is made again; the tool stays chosen.
        delete view;
        view = new CVellocView(doc);
        view->setFrameShape(QFrame::NoFrame);
        view->resize(640, 480);
        view->show();
        doc.SetView(view);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        ASSERT_EQ(doc.Tool(), kCmdRegionTool2);
    }
}

TEST_F(ViewTools, PolygonCropWhitensOutsideAndNeedsThreePoints) {
    Open(200, 200);
    doc.Commands().Execute(kCmdPolygonTool);
    Drag({{10, 10}, {11, 10}, {12, 10}});  // two points: no polygon
    EXPECT_EQ(doc.Polygon().Size(), 2u);
    EXPECT_FALSE(view->AntsRunning());
    DoubleClick({50, 50});
    EXPECT_EQ(doc.Image()->Width(), 200u);

    Drag({{10, 10}, {10, 10}, {100, 10}, {10, 100}});
    EXPECT_EQ(doc.Polygon().Size(), 4u);  // three points, closed
    EXPECT_TRUE(view->AntsRunning());
    const int phase = view->AntsPhase();
    EXPECT_TRUE(WaitFor([&] { return view->AntsPhase() != phase; }));  // the outline marches
    DoubleClick({20, 20});
    ASSERT_EQ(doc.Image()->Width(), 90u);
    ASSERT_EQ(doc.Image()->Height(), 90u);
    EXPECT_EQ(PixelTopDown(*doc.Image(), 2, 2), (Rgb{20, 40, 60}));       // inside the triangle
    EXPECT_EQ(PixelTopDown(*doc.Image(), 85, 85), (Rgb{255, 255, 255}));  // outside: white
    EXPECT_EQ(doc.Polygon().Size(), 0u);
    EXPECT_FALSE(view->AntsRunning());
    doc.Commands().Execute(kCmdUndo);
    EXPECT_EQ(doc.Image()->Width(), 200u);

    // With Shift the drag always makes the closed rectangle of five points.
    doc.SetTool(kCmdPolygonTool);
    Drag({{30, 30}, {40, 50}, {60, 70}, {80, 90}}, Qt::ShiftModifier);
    EXPECT_EQ(doc.Polygon().Size(), 6u);  // five, plus the closing point on release
}

TEST_F(ViewTools, WheelZoomsAtThePointer) {
    Open(1280, 960);
    Wheel({100, 100}, -120);  // towards the user: zoom in
    EXPECT_FLOAT_EQ(doc.Zoom(), 1.25f);
    EXPECT_EQ(view->ScrollPos(), QPoint(25, 25));
    Wheel({100, 100}, 120);
    EXPECT_FLOAT_EQ(doc.Zoom(), 1.0f);

    Open(1280, 100);        // overflows sideways only
    Wheel({10, 300}, 120);  // below the image: nothing
    EXPECT_FLOAT_EQ(doc.Zoom(), 1.0f);
    Wheel({10, 50}, 120);
    EXPECT_FLOAT_EQ(doc.Zoom(), 0.8f);
}

TEST_F(ViewTools, CaptureRegionBecomesThePresetArea) {
    Open(300, 200);
    MessageRecorder messages(kIdYes);
    doc.Commands().Execute(kCmdCaptureRegionTool);
    doc.Commands().Execute(kCmdCaptureRegionTool);  // no toggling
    ASSERT_EQ(doc.Tool(), kCmdCaptureRegionTool);
    Drag({{20, 30}, {120, 90}});
    DoubleClick({50, 50});
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].id, 61818);
    EXPECT_EQ(doc.PresetCaptureArea(), QRect(QPoint(20, 30), QPoint(119, 89)));
    EXPECT_EQ(frame.preset, 1);
    EXPECT_EQ(doc.Tool(), 0);
    EXPECT_EQ(frame.switches, 1);  // on to the live view
}

TEST_F(ViewTools, HandToolScrollsOnlyAnOverflowingAxis) {
    Open(1280, 300);  // wider than the view, not higher
    doc.Commands().Execute(kCmdHandTool);
    ASSERT_EQ(doc.Tool(), kCmdHandTool);
    view->horizontalScrollBar()->setValue(100);
    Drag({{300, 100}, {250, 90}, {200, 80}});
    EXPECT_EQ(view->ScrollPos(), QPoint(200, 0));  // 100 + 300 - 200; no vertical scrolling
}
