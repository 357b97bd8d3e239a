#include <gtest/gtest.h>
#include <QDrag>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

#include "command_rules.h"
#include "image_file_list.h"
#include "thumb_name_delegate.h"
#include "thumb_view.h"
#include "velloc_doc.h"
#include "widget_test_support.h"

using namespace velloc;
using namespace velloc::testing;

namespace {

class Strip : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        strip = new CThumbView(doc);
        strip->setFrameShape(QFrame::NoFrame);
        strip->SetThumbnailNum(4);
        strip->resize(200, 300);
        strip->show();
        doc.SetFrame(&frame);
        doc.SetStrip(strip);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(strip));
    }
    void TearDown() override { delete strip; }

    // Adds n files named f0.png ... through the document, as the file-open command does.
    void AddFiles(int n) {
        for (int i = 0; i < n; ++i) {
            const QString path =
                WriteImage(dir.filePath(QStringLiteral("f%1.png").arg(i)), 40 + i, 30, kFormatPng);
            ASSERT_TRUE(doc.OpenDocumentFile(path));
        }
        strip->WaitForRendering();
    }
    QStringList ItemTexts() const {
        QStringList texts;
        for (int i = 0; i < strip->count(); ++i)
            texts << strip->item(i)->text();
        return texts;
    }
    QStringList ListNames() {
        QStringList names;
        for (const ImageFileEntry& e : doc.Files().Entries())
            names << QString::fromStdU16String(e.name);
        return names;
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(strip, Qt::Key(key), mods);
    }
    void SelectRows(std::initializer_list<int> rows) {
        strip->clearSelection();
        for (int r : rows)
            strip->item(r)->setSelected(true);
    }

    QTemporaryDir dir;
    TestFrame frame;
    CVellocDoc doc;
    CThumbView* strip = nullptr;
};

}  // namespace

TEST_F(Strip, CellSizeAndAPortraitThumbnailCentredOnWhite) {
    const QString portrait = WriteImage(dir.filePath("tall.jpg"), 300, 600, kFormatJpeg, Rgb{200, 20, 20});
    strip->AddFile(portrait);
    strip->WaitForRendering();
    EXPECT_EQ(strip->Cell(), (ThumbCell{120, 75}));  // thumbnailNum 4 in a 200-pixel strip
    const QImage t = strip->SlotPixmap(0).toImage();
    ASSERT_EQ(t.size(), QSize(120, 75));
    EXPECT_EQ(QColor(t.pixel(0, 0)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(t.pixel(119, 40)), QColor(192, 192, 192));
    EXPECT_EQ(QColor(t.pixel(30, 40)), QColor(255, 255, 255));  // left of the picture
    const QColor centre(t.pixel(60, 37));
    EXPECT_NEAR(centre.red(), 200, 8);
    EXPECT_NEAR(centre.green(), 20, 8);

    // Once a vertical scroll bar shows, the cell is computed from the width left beside it.
    for (int i = 0; i < 12; ++i)
        strip->AddFile(portrait);
    strip->Refresh();
    strip->WaitForRendering();
    ASSERT_TRUE(strip->verticalScrollBar()->isVisible());
    EXPECT_EQ(strip->Cell().width, static_cast<int>(0.6 * strip->viewport()->width()));
    EXPECT_LT(strip->Cell().width, 120);
    EXPECT_FALSE(strip->SlotPixmap(12).isNull());  // the refresh rendered every thumbnail
}

TEST_F(Strip, DeleteWithNoKeepsFilesAndTheListsStayParallel) {
    AddFiles(4);
    MessageRecorder messages(kIdNo);
    SelectRows({1, 2});
    Key(Qt::Key_Delete);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].id, 61802);
    EXPECT_EQ(messages.asked[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(ItemTexts(), (QStringList{"f0.png", "f3.png"}));
    EXPECT_EQ(ListNames(), ItemTexts());
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("f%1.png").arg(i))));
    // The item that moved into the first deleted place is current, selected and shown.
    EXPECT_EQ(strip->CurrentIndex(), 1);
    EXPECT_EQ(strip->SelectedIndexes(), (std::vector<long>{1}));
    EXPECT_EQ(doc.PathName(), dir.filePath("f3.png"));

    messages.answer = kIdYes;
    SelectRows({0});
    Key(Qt::Key_Delete);
    EXPECT_FALSE(QFile::exists(dir.filePath("f0.png")));
    EXPECT_EQ(ListNames(), (QStringList{"f3.png"}));
    EXPECT_EQ(doc.PathName(), dir.filePath("f3.png"));  // one item left: it is shown, not an empty document

    messages.answer = kIdCancel;
    SelectRows({0});
    Key(Qt::Key_Delete);
    EXPECT_EQ(strip->count(), 1);
}

// Delete and Clear all preselect No: Enter, or an unattended run, never deletes the photographs from disk.
TEST_F(Strip, DeleteAndClearAllPreselectNoAndUnattendedRunsKeepTheFiles) {
    AddFiles(3);
    {
        MessageRecorder messages(kIdYes);
        SelectRows({0});
        Key(Qt::Key_Delete);
        ASSERT_EQ(messages.asked.size(), 1u);
        EXPECT_EQ(messages.asked[0].defaultAnswer, kIdNo);
        EXPECT_FALSE(QFile::exists(dir.filePath("f0.png")));  // Yes chosen on purpose deletes
    }
    // No recorder: the message is logged and answered with its default button.
    SelectRows({0});
    Key(Qt::Key_Delete);
    EXPECT_EQ(strip->count(), 1);
    strip->ClearAll();
    EXPECT_EQ(strip->count(), 0);
    for (const char* name : {"f1.png", "f2.png"})
        EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name;
}

TEST_F(Strip, DeletingTheLastItemShowsTheOneBeforeAndBusyRefuses) {
    AddFiles(3);
    MessageRecorder messages(kIdNo);
    SelectRows({2});
    Key(Qt::Key_Delete);
    EXPECT_EQ(doc.PathName(), dir.filePath("f1.png"));
    EXPECT_EQ(strip->CurrentIndex(), 1);

    ASSERT_TRUE(doc.Commands().Execute(kCmdInvert));  // a command in the background
    messages.asked.clear();
    SelectRows({0});
    Key(Qt::Key_Delete);
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].id, 61817);
    EXPECT_EQ(strip->count(), 2);
    ASSERT_TRUE(WaitFor([&] { return !doc.Busy(); }));

    messages.answer = kIdYes;
    strip->ClearAll();
    EXPECT_EQ(strip->count(), 0);
    EXPECT_TRUE(doc.Files().Empty());
    EXPECT_FALSE(QFile::exists(dir.filePath("f0.png")));
}

TEST_F(Strip, SteppingSelectAllAndDraggingFiles) {
    AddFiles(4);
    EXPECT_TRUE(strip->IsLast());
    EXPECT_FALSE(doc.Commands().State(kCmdNextImage)->enabled);
    EXPECT_TRUE(doc.Commands().State(kCmdPreviousImage)->enabled);
    doc.Commands().Execute(kCmdPreviousImage);
    EXPECT_EQ(doc.PathName(), dir.filePath("f2.png"));
    EXPECT_EQ(strip->SelectedIndexes(), (std::vector<long>{2}));
    EXPECT_EQ(frame.panes[0], "3/4");
    doc.Commands().Execute(kCmdFirstImage);
    EXPECT_EQ(doc.PathName(), dir.filePath("f0.png"));
    EXPECT_TRUE(strip->IsFirst());
    EXPECT_FALSE(doc.Commands().State(kCmdPreviousImage)->enabled);
    doc.Commands().Execute(kCmdNextImage);
    EXPECT_EQ(doc.PathName(), dir.filePath("f1.png"));
    doc.Commands().Execute(kCmdLastImage);
    EXPECT_EQ(doc.PathName(), dir.filePath("f3.png"));

    // Stepping forward from the last item leaves nothing selected; the next step selects item 0.
    strip->Step(kStepForward, -1);
    EXPECT_TRUE(strip->SelectedIndexes().empty());
    strip->Step(kStepForward, -1);
    EXPECT_EQ(strip->SelectedIndexes(), (std::vector<long>{0}));

    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(strip->SelectedIndexes().size(), 4u);
    std::unique_ptr<QMimeData> data(strip->model()->mimeData(strip->selectionModel()->selectedIndexes()));
    ASSERT_TRUE(data && data->hasUrls());
    QStringList files;
    for (const QUrl& url : data->urls())
        files << url.toLocalFile();
    files.sort();
    EXPECT_EQ(files, (QStringList{dir.filePath("f0.png"), dir.filePath("f1.png"), dir.filePath("f2.png"),
                                  dir.filePath("f3.png")}));
}

TEST_F(Strip, ClickOpensTheImageAndShowsItsRememberedText) {
    AddFiles(3);
    doc.Results().Keep(dir.filePath("f0.png").toStdU16String(), u"recognised text");
    const QRect first = strip->visualItemRect(strip->item(0));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    EXPECT_EQ(doc.PathName(), dir.filePath("f0.png"));
    EXPECT_EQ(strip->CurrentIndex(), 0);
    EXPECT_EQ(frame.resultShown, "recognised text");
    EXPECT_EQ(frame.panes[0], "1/3");
    // With Control the click only selects.
    const QRect third = strip->visualItemRect(strip->item(2));
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, Qt::ControlModifier, third.center());
    EXPECT_EQ(doc.PathName(), dir.filePath("f0.png"));
    EXPECT_EQ(strip->SelectedIndexes().size(), 2u);
}

// Names too long for a cell are shortened in the middle of the name, keeping its end and extension, so
// that a series of photographs stays told apart; the strip draws its names that way.
TEST_F(Strip, LongNamesAreShortenedSoThatASeriesStaysToldApart) {
    const QFontMetrics metrics(strip->font());
    struct Row {
        QString name;
        int width;  // in characters of "x"
    };
    const Row rows[] = {
        {"photo_2026-12-13_0917.jpg", 12},
        {"IMG_20261213_091702_01.jpeg", 14},
        {"invoice march 2026 page 01.png", 12},
        {"scan0001.tif", 8},
    };
    for (const Row& r : rows) {
        const int width = metrics.horizontalAdvance(QString(r.width, 'x'));
        const QString shown = ElideFileName(r.name, metrics, width);
        EXPECT_LE(metrics.horizontalAdvance(shown), width) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        const QString extension = r.name.mid(r.name.lastIndexOf('.'));
        EXPECT_TRUE(shown.endsWith(extension)) << shown.toStdString();
        EXPECT_EQ(shown.at(0), r.name.at(0)) << shown.toStdString();
        // The two characters before the extension (the number of the series) are kept.
        EXPECT_TRUE(shown.endsWith(r.name.mid(r.name.lastIndexOf('.') - 2))) << shown.toStdString();
    }
    // A series in a narrow cell: every name stays different.
    const int width = metrics.horizontalAdvance(QStringLiteral("xxxxxxxx"));
    QStringList shown;
    for (int i = 1; i <= 12; ++i)
        shown << ElideFileName(QStringLiteral("photo_%1.jpg").arg(i, 2, 10, QChar('0')), metrics, width);
    EXPECT_EQ(shown.removeDuplicates(), 0) << shown.join(' ').toStdString();
    EXPECT_EQ(ElideFileName("a.png", metrics, width), "a.png");  // a name that fits stays whole
    EXPECT_NE(dynamic_cast<ThumbNameDelegate*>(strip->itemDelegate()), nullptr);
}

// A drag out that the target turns into a move (a file manager's "Move here") leaves the rows alone: they
// and the document's list stay parallel, so clicks, batches and Delete still reach the right files.
TEST_F(Strip, ADragThatTheTargetMovesKeepsTheRowsWithTheDocumentsList) {
    struct DragStrip : CThumbView {
        using CThumbView::CThumbView;
        using CThumbView::startDrag;
    };
    delete strip;
    auto* dragging = new DragStrip(doc);
    strip = dragging;
    strip->SetThumbnailNum(4);
    strip->resize(200, 300);
    strip->show();
    doc.SetStrip(strip);
    AddFiles(4);
    QList<QUrl> dragged;
    for (Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction, Qt::IgnoreAction}) {
        CThumbView::SetDragRunner([&](QDrag& drag, Qt::DropActions) {
            dragged = drag.mimeData()->urls();
            return action;
        });
        SelectRows({1, 2});
        dragging->startDrag(Qt::CopyAction | Qt::MoveAction);
        EXPECT_EQ(dragged, (QList<QUrl>{QUrl::fromLocalFile(dir.filePath("f1.png")),
                                        QUrl::fromLocalFile(dir.filePath("f2.png"))}));
        EXPECT_EQ(ItemTexts(), (QStringList{"f0.png", "f1.png", "f2.png", "f3.png"})) << action;
        EXPECT_EQ(ListNames(), ItemTexts());
    }
    CThumbView::SetDragRunner({});
    // A click on the third row still shows the third file.
    strip->clearSelection();
    QTest::mouseClick(strip->viewport(), Qt::LeftButton, {}, strip->visualItemRect(strip->item(2)).center());
    EXPECT_EQ(doc.PathName(), dir.filePath("f2.png"));
}
