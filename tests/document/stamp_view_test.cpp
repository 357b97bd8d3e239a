// The text stamp in the image view: placed by a press and release, moved by dropping it again (each drop
// starts from the display copy), undone, and edited by a double click on it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "command_rules.h"
#include "stamp_dialog.h"
#include "stamp_tool.h"
#include "velloc_doc.h"
#include "velloc_view.h"
#include "widget_test_support.h"

using namespace velloc;
using namespace velloc::testing;

namespace {

class StampView : public ::testing::Test {
  protected:
    void SetUp() override {
        view = new CVellocView(doc);
        view->setFrameShape(QFrame::NoFrame);
        view->resize(640, 480);
        view->show();
        doc.SetFrame(&frame);
        doc.SetView(view);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        MessageRecorder dontSave(kIdNo);
        ASSERT_TRUE(doc.OpenDocumentFile(WriteImage(dir.filePath("s.png"), 400, 300, kFormatPng, kGround)));
        doc.ActualSize();
        TextStampSettings& s = ProgramStampSettings();
        s = TextStampSettings{};
        s.text = u"Stamp";
        s.font.height = -24;
        s.textColor = StampColor(255, 0, 0);
        s.opaque = true;
        s.backgroundColor = StampColor(255, 255, 255);
    }
    void TearDown() override { delete view; }
    void Send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(p), QPointF(view->viewport()->mapToGlobal(p)), button, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
    }
    void PressRelease(QPoint from, QPoint to) {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    Rgb At(int x, int y) { return PixelTopDown(*doc.Image(), x, y); }
    void Arm() {
        doc.SetTool(kCmdStampTool);
        ASSERT_TRUE(view->ArmStamp(true));
    }

    static constexpr Rgb kGround{20, 40, 60};
    static constexpr Rgb kWhite{255, 255, 255};
    QTemporaryDir dir;
    CVellocDoc doc;
    TestFrame frame;
    CVellocView* view = nullptr;
};

TEST_F(StampView, PlacedMovedAndUndone) {
    Arm();
    const QSize size = view->Stamp().DragImage().size();
    ASSERT_GT(size.width(), 40);
    // After the dialog the first press anywhere picks the stamp up; the release drops it there.
    PressRelease({5, 5}, {100, 50});
    EXPECT_EQ(doc.Tool(), 0);
    EXPECT_FALSE(view->Stamp().Dragging());
    EXPECT_EQ(view->Stamp().Rect(), QRect(QPoint(100, 50), size).adjusted(-5, -5, 5, 5));
    EXPECT_EQ(At(100, 50), kWhite);  // the box's top-left corner (no rounding)
    EXPECT_EQ(At(99, 50), kGround);
    EXPECT_EQ(At(100, 49), kGround);
    EXPECT_EQ(At(100 + size.width() - 1, 50 + size.height() - 1), kWhite);
    const int afterFirst = doc.Undo().Position();

    // A press outside the stamp does not pick it up; a press on it does, and the drop moves it.
    PressRelease({350, 250}, {360, 260});
    EXPECT_EQ(At(360, 260), kGround);
    PressRelease({110, 55}, {200, 150});
    EXPECT_EQ(At(100, 50), kGround);  // the old place is the display copy again
    EXPECT_EQ(At(200, 150), kWhite);
    EXPECT_EQ(doc.Undo().Position(), afterFirst + 1);

    // Undo goes back to the image as it was before the drop: without a stamp.
    doc.Commands().Execute(kCmdUndo);
    EXPECT_EQ(At(200, 150), kGround);
    EXPECT_EQ(At(100, 50), kGround);
}

TEST_F(StampView, DoubleClickOnTheStampEditsItAndArmsItAgain) {
    Arm();
    PressRelease({5, 5}, {60, 60});
    const QSize before = view->Stamp().DragImage().size();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CTextStampDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->findChild<QPlainTextEdit*>(QStringLiteral("c1023"))
            ->setPlainText(QStringLiteral("A longer stamp"));
        dialog->accept();
    });
    // A double click: its first press and release pick the stamp up and drop it where it is; the second
    // press opens the dialog, which gets the release.
    PressRelease({70, 65}, {70, 65});
    Send(QEvent::MouseButtonDblClick, {70, 65}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(ProgramStampSettings().text, u"A longer stamp");
    EXPECT_EQ(doc.Tool(), kCmdStampTool);
    EXPECT_TRUE(view->Stamp().Dragging());
    EXPECT_GT(view->Stamp().DragImage().width(), before.width());
    EXPECT_EQ(At(60, 60), kGround);  // the image is the display copy again until the next drop
    PressRelease({10, 200}, {20, 200});
    EXPECT_EQ(At(20, 200), kWhite);
    EXPECT_EQ(frame.switches, 0);  // a double click on the stamp does not switch to the live view
}

}  // namespace
