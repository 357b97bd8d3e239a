#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "code_page.h"
#include "command_rules.h"
#include "desktop_launcher.h"
#include "file_prompt.h"
#include "thumb_view.h"
#include "velloc_doc.h"
#include "velloc_view.h"
#include "wait_dialog.h"
#include "widget_test_support.h"
#include "zoom_rules.h"

using namespace velloc;
using namespace velloc::testing;

namespace {

class DocWidgets : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        view = new CVellocView(doc);
        view->setFrameShape(QFrame::NoFrame);
        view->resize(640, 480);
        view->show();
        strip = new CThumbView(doc);
        strip->SetThumbnailNum(2);
        strip->resize(200, 400);
        strip->show();
        doc.SetFrame(&frame);
        doc.SetView(view);
        doc.SetStrip(strip);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    void TearDown() override {
        SetFilePromptHook({});
        strip->StopRendering();
        delete strip;
        delete view;
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    bool Enabled(int id) { return doc.Commands().State(id).value_or(CommandState{false, false}).enabled; }
    bool Checked(int id) { return doc.Commands().State(id).value_or(CommandState{false, false}).checked; }
    // Runs an image command and waits for the worker's result to be applied.
    void Run(int id) {
        int finished = -1;
        auto c = QObject::connect(&doc, &CVellocDoc::commandFinished, [&](int done) { finished = done; });
        ASSERT_TRUE(doc.Commands().Execute(id));
        ASSERT_TRUE(WaitFor([&] { return finished == id; }));
        QObject::disconnect(c);
    }

    QTemporaryDir dir;
    TestFrame frame;
    CVellocDoc doc;
    CVellocView* view = nullptr;
    CThumbView* strip = nullptr;
};

}  // namespace

TEST_F(DocWidgets, OpenFitsTheZoomAndFillsTheStatusPanes) {
    ASSERT_EQ(view->ClientSize(), QSize(640, 480));
    struct Row {
        uint32_t w, h;
        float zoom;
        const char* dims;
        const char* size;
    };
    const Row rows[] = {
        {640, 480, 1.0f, "640x480x24", "900.00kb"},     // 40 + 921600 bytes
        {1280, 960, 0.5f, "1280x960x24", "3600.00kb"},  // shrinks in 0.05 steps until it fits
        {320, 100, 2.0f, "320x100x24", " 93.00kb"},     // a narrow image grows until it fills the width
    };
    int n = 0;
    for (const Row& r : rows) {
        const QString path = WriteImage(Path("img") + QString::number(++n) + ".bmp", r.w, r.h, kFormatBmp);
        ASSERT_TRUE(doc.OpenDocumentFile(path));
        EXPECT_NEAR(doc.Zoom(), r.zoom, 0.01f) << r.dims;
        EXPECT_EQ(frame.panes[0], QStringLiteral("%1/%1").arg(n));
        EXPECT_EQ(frame.panes[1], QStringLiteral("img%1.bmp").arg(n));
        EXPECT_EQ(frame.panes[2], QString::fromLatin1(r.size));
        EXPECT_EQ(frame.panes[3], QString::fromLatin1(r.dims));
        EXPECT_EQ(frame.panes[4], QString::asprintf("%4.1f %%", doc.Zoom() * 100.0));
        EXPECT_EQ(view->ScrollSize(), QSize(ZoomedLength(r.w, doc.Zoom()), ZoomedLength(r.h, doc.Zoom())));
    }
    EXPECT_EQ(doc.Files().Size(), 3u);  // every open is added to the strip and the list
    EXPECT_EQ(strip->Count(), 3);
}

TEST_F(DocWidgets, ExtensionRulesOfOpenAndShow) {
    MessageRecorder messages;
    const QString jpeg = WriteImage(Path("photo.JPEG"), 40, 30, kFormatJpeg);
    ASSERT_TRUE(QFile::copy(jpeg, Path("notes.txt")));
    EXPECT_FALSE(doc.OpenDocumentFile(Path("notes.txt")));  // fails without a message
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_FALSE(doc.HasImage());

    EXPECT_TRUE(doc.ShowImageFile(jpeg));
    ASSERT_TRUE(doc.HasImage());
    EXPECT_EQ(doc.Image()->Format(), kFormatJpeg);
    EXPECT_TRUE(doc.ShowImageFile(Path("notes.txt")));  // success, nothing changes
    EXPECT_EQ(doc.PathName(), jpeg);

    // The file-open command asks with the open rows and "Supported files" preset.
    int presetType = 0;
    bool saving = true;
    SetFilePromptHook([&](QString& name, bool save, int& type) {
        saving = save;
        presetType = type;
        name = Path("photo.JPEG");
        return true;
    });
    doc.ShowImageFile({});
    doc.Commands().Execute(kCmdFileOpen);
    EXPECT_FALSE(saving);
    EXPECT_EQ(presetType, -1);
    EXPECT_EQ(doc.PathName(), jpeg);

    EXPECT_FALSE(doc.OpenDocumentFile(Path("gone.png")));
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(QString::fromStdU16String(messages.asked[0].text),
              "The picture does not exist, has been removed.");
    EXPECT_TRUE(doc.HasImage());  // the picture shown stays
    EXPECT_EQ(doc.PathName(), jpeg);
}

// A file that cannot be opened says its real cause, and the picture shown so far stays with its edits.
TEST_F(DocWidgets, AFileThatCannotBeOpenedSaysWhyAndKeepsThePictureShown) {
    MessageRecorder messages(kIdNo);
    const QString shown = WriteImage(Path("shown.png"), 30, 20, kFormatPng);
    ASSERT_TRUE(doc.OpenDocumentFile(shown));
    Run(kCmdInvert);

    auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return Path(name);
    };
    QFile full(WriteImage(Path("full.jpg"), 64, 64, kFormatJpeg));
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray jpegBytes = full.readAll();
    // The same JPEG claiming 12000 x 9000 pixels in its frame header: over the memory limit.
    QByteArray huge = jpegBytes;
    const qsizetype sof = huge.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    huge[sof + 5] = char(9000 >> 8), huge[sof + 6] = char(9000 & 0xFF);
    huge[sof + 7] = char(12000 >> 8), huge[sof + 8] = char(12000 & 0xFF);
    QDir().mkpath(Path("folder.png"));

    struct Row {
        QString path;
        QString says;
    };
    const Row rows[] = {
        {write("notes.jpg", "shopping list: milk, bread\n"), "notes.jpg is not a picture"},
        {write("huge.jpg", huge), "huge.jpg is too large to open: 12000 x 9000 pixels"},
        {write("cut.jpg", jpegBytes.left(jpegBytes.size() * 2 / 3)), "cut.jpg is damaged"},
        {write("cut.png", QByteArray("\x89PNG\r\n\x1A\n", 8)), "cut.png is damaged"},
        {Path("missing.png"), "The picture does not exist, has been removed."},
        {Path("folder.png"), "folder.png is a folder"},
    };
    for (const Row& r : rows) {
        messages.asked.clear();
        EXPECT_FALSE(doc.OpenDocumentFile(r.path)) << r.path.toStdString();
        ASSERT_EQ(messages.asked.size(), 1u) << r.path.toStdString();  // no save question either
        EXPECT_TRUE(QString::fromStdU16String(messages.asked[0].text).contains(r.says))
            << QString::fromStdU16String(messages.asked[0].text).toStdString();
        EXPECT_EQ(doc.PathName(), shown);
        ASSERT_TRUE(doc.HasImage());
        EXPECT_EQ(doc.Image()->Width(), 30u);
        EXPECT_EQ(doc.Undo().Position(), 1);
    }
}

// Save As with a name typed without extension writes the chosen filter's format under its extension, and a
// save that cannot write says why.
TEST_F(DocWidgets, SaveAsTakesTheChosenFiltersExtensionAndEveryFailureSaysWhy) {
    MessageRecorder messages;
    ASSERT_TRUE(doc.OpenDocumentFile(WriteImage(Path("scan.jpg"), 40, 30, kFormatJpeg)));
    struct Row {
        const char* typed;
        int type;
        const char* written;
        const char* magic;
    };
    const Row rows[] = {
        {"as-png", 4, "as-png.png", "\x89PNG"},
        {"as-bmp", 1, "as-bmp.bmp", "BM"},
        {"as-tif", 6, "as-tif.tif", "II*"},
        {"as-image", -1, "as-image.jpg", "\xFF\xD8"},
    };
    for (const Row& r : rows) {
        SetFilePromptHook([&](QString& name, bool, int& type) {
            name = Path(r.typed);
            type = r.type;
            return true;
        });
        doc.Commands().Execute(kCmdSaveAs);
        QFile f(Path(r.written));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << r.written;
        EXPECT_TRUE(f.readAll().startsWith(r.magic)) << r.written;
        EXPECT_FALSE(QFile::exists(Path(r.typed)));
        EXPECT_EQ(doc.PathName(), Path(r.written));
    }
    EXPECT_TRUE(messages.asked.empty());

    QDir().mkpath(Path("taken.png"));
    const QString failing[] = {Path("no/folder/x.png"), Path("taken.png"), Path("pic.gif")};
    for (const QString& target : failing) {
        messages.asked.clear();
        SetFilePromptHook([&](QString& name, bool, int& type) {
            name = target;
            type = 4;
            return true;
        });
        doc.Commands().Execute(kCmdSaveAs);
        ASSERT_EQ(messages.asked.size(), 1u) << target.toStdString();
        const QString text = QString::fromStdU16String(messages.asked[0].text);
        EXPECT_TRUE(text.contains(target)) << text.toStdString();
        EXPECT_GT(text.size(), target.size() + 12) << text.toStdString();  // the reason follows the name
    }
    EXPECT_EQ(doc.PathName(), Path("as-image.jpg"));
}

TEST_F(DocWidgets, CommandRulesFollowImageModeAndBusy) {
    for (int id :
         {int(kCmdFlipLeftRight), int(kCmdCropTool), int(kCmdSaveAs), int(kCmdZoomIn), int(kCmdUndo)})
        EXPECT_FALSE(Enabled(id)) << id;
    ASSERT_TRUE(doc.OpenDocumentFile(WriteImage(Path("a.png"), 64, 48, kFormatPng)));
    EXPECT_TRUE(Enabled(kCmdFlipLeftRight));
    EXPECT_TRUE(Enabled(kCmdCropTool));
    EXPECT_FALSE(Enabled(kCmdUndo));
    EXPECT_FALSE(Enabled(kCmdHandTool));  // the whole image is in view

    frame.mode = kModeVideo;
    EXPECT_FALSE(Enabled(kCmdFlipLeftRight));
    EXPECT_FALSE(Enabled(kCmdCropTool));
    frame.mode = kModeImage;

    // While the worker runs, every image command is disabled and the wait dialog shows growing dots.
    ASSERT_TRUE(doc.Commands().Execute(kCmdInvert));
    EXPECT_TRUE(doc.Busy());
    EXPECT_FALSE(Enabled(kCmdInvert));
    EXPECT_FALSE(Enabled(kCmdUndo));
    const auto dottedDialog = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CWaitDialog*>(w); d && d->isVisible() && d->Text().endsWith('.'))
                return true;
        return false;
    };
    EXPECT_TRUE(WaitFor(dottedDialog, 400));
    ASSERT_TRUE(WaitFor([&] { return !doc.Busy(); }));
    EXPECT_TRUE(Enabled(kCmdInvert));
    EXPECT_TRUE(Enabled(kCmdUndo));

    // Zooming in until the image overflows enables the hand tool; zooming back out while it is current
    // drops it.
    for (int i = 0; i < 12; ++i)
        doc.Commands().Execute(kCmdZoomIn);
    ASSERT_TRUE(Enabled(kCmdHandTool));
    doc.Commands().Execute(kCmdHandTool);
    EXPECT_EQ(doc.Tool(), kCmdHandTool);
    EXPECT_TRUE(Checked(kCmdHandTool));
    doc.Commands().Execute(kCmdActualSize);
    EXPECT_FALSE(Enabled(kCmdHandTool));
    EXPECT_EQ(doc.Tool(), 0);

    // Toggling tools: choosing the current tool again puts it down.
    doc.Commands().Execute(kCmdPolygonTool);
    EXPECT_TRUE(Checked(kCmdPolygonTool));
    doc.Commands().Execute(kCmdPolygonTool);
    EXPECT_EQ(doc.Tool(), 0);
}

TEST_F(DocWidgets, UndoKeepsEightStatesAndANewCommandDropsRedo) {
    ASSERT_TRUE(doc.OpenDocumentFile(WriteImage(Path("g.bmp"), 8, 8, kFormatBmp, Rgb{0, 0, 0})));
    std::vector<uint8_t> states = {PixelTopDown(*doc.Image(), 0, 0).r};
    QElapsedTimer clock;
    clock.start();
    Run(kCmdBrighter);
    EXPECT_GE(clock.elapsed(), 500);  // every command lasts at least 500 ms
    states.push_back(PixelTopDown(*doc.Image(), 0, 0).r);
    for (int i = 0; i < 8; ++i) {
        Run(kCmdBrighter);
        states.push_back(PixelTopDown(*doc.Image(), 0, 0).r);
    }
    ASSERT_GT(states[9], states[8]);  // each command changed the image
    EXPECT_EQ(doc.Undo().Position(), 8);
    for (int i = 8; i >= 1; --i) {
        ASSERT_TRUE(Enabled(kCmdUndo));
        doc.Commands().Execute(kCmdUndo);
        EXPECT_EQ(PixelTopDown(*doc.Image(), 0, 0).r, states[static_cast<size_t>(i)]);
    }
    EXPECT_FALSE(Enabled(kCmdUndo));  // the first state is gone
    EXPECT_NE(PixelTopDown(*doc.Image(), 0, 0).r, states[0]);

    // Two steps forward, one back, then a new command: the redo copy is gone.
    doc.Commands().Execute(kCmdRedo);
    doc.Commands().Execute(kCmdRedo);
    doc.Commands().Execute(kCmdUndo);
    EXPECT_TRUE(Enabled(kCmdRedo));
    Run(kCmdInvert);
    EXPECT_FALSE(Enabled(kCmdRedo));
    EXPECT_EQ(doc.Undo().Position(), 2);
}

TEST_F(DocWidgets, ZoomCommandsStepAndStopAtTheirBounds) {
    ASSERT_TRUE(doc.OpenDocumentFile(WriteImage(Path("z.png"), 640, 480, kFormatPng)));
    ASSERT_FLOAT_EQ(doc.Zoom(), 1.0f);
    doc.Commands().Execute(kCmdZoomIn);
    EXPECT_FLOAT_EQ(doc.Zoom(), 1.25f);
    EXPECT_EQ(view->ScrollSize(), QSize(800, 600));
    EXPECT_EQ(frame.panes[4], "125.0 %");
    int steps = 1;
    while (Enabled(kCmdZoomIn))
        doc.Commands().Execute(kCmdZoomIn), ++steps;
    EXPECT_EQ(steps, 13);
    EXPECT_NEAR(doc.Zoom(), 18.19f, 0.01f);
    EXPECT_EQ(frame.panes[4], "1819.0 %");
    doc.Commands().Execute(kCmdActualSize);
    EXPECT_FLOAT_EQ(doc.Zoom(), 1.0f);
    steps = 0;
    while (Enabled(kCmdZoomOut))
        doc.Commands().Execute(kCmdZoomOut), ++steps;
    EXPECT_EQ(steps, 13);
    EXPECT_NEAR(doc.Zoom(), 0.0550f, 0.0001f);
    EXPECT_EQ(frame.panes[4], " 5.5 %");
}

TEST_F(DocWidgets, ResizeLimitAndRotationDialogFlow) {
    MessageRecorder messages;
    ASSERT_TRUE(doc.OpenDocumentFile(WriteImage(Path("r.png"), 60, 40, kFormatPng)));
    doc.askResize = [](long, long, long& nw, long& nh) {
        nw = 20000, nh = 15000;
        return true;
    };
    doc.Commands().Execute(kCmdResize);
    EXPECT_FALSE(doc.Busy());
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(QString::fromStdU16String(messages.asked[0].text), "Size of image is exceeding!");
    EXPECT_EQ(doc.Undo().Position(), 0);

    doc.askResize = [](long w, long h, long& nw, long& nh) {
        nw = w / 2, nh = h / 2;
        return true;
    };
    doc.Commands().Execute(kCmdResize);
    ASSERT_TRUE(WaitFor([&] { return !doc.Busy(); }));
    EXPECT_EQ(doc.Image()->Width(), 30u);
    EXPECT_EQ(frame.panes[3], "30x20x24");

    float preset = 0;
    doc.askAngle = [&](float& angle, bool& keep) {
        preset = angle;
        angle = 90.0f;
        keep = false;
        return true;
    };
    doc.Commands().Execute(kCmdRotate180);
    EXPECT_FLOAT_EQ(preset, 180.0f);
    ASSERT_TRUE(WaitFor([&] { return !doc.Busy(); }));
    EXPECT_EQ(doc.Image()->Width(), 20u);  // turned by the dialog's 90 degrees
    doc.askAngle = [&](float& angle, bool&) {
        preset = angle;
        return false;
    };
    doc.Commands().Execute(kCmdRotateAngle);
    EXPECT_FLOAT_EQ(preset, 30.0f);
    EXPECT_FALSE(doc.Busy());
}

TEST_F(DocWidgets, SavingByExtensionAndAPdfChoiceThatDoesNotStick) {
    MessageRecorder messages;
    const QString jpg = WriteImage(Path("scan.jpg"), 50, 40, kFormatJpeg);
    ASSERT_TRUE(doc.OpenDocumentFile(jpg));
    EXPECT_TRUE(doc.SaveDocument(Path("scan.tmp")));
    QFile tmp(Path("scan.tmp"));
    ASSERT_TRUE(tmp.open(QIODevice::ReadOnly));
    EXPECT_EQ(tmp.read(2), "BM");
    EXPECT_FALSE(doc.SaveDocument(Path("scan.xyz")));
    EXPECT_FALSE(QFile::exists(Path("scan.xyz")));
    ASSERT_EQ(messages.asked.size(), 1u);  // a name the codecs do not write says so
    EXPECT_TRUE(
        QString::fromStdU16String(messages.asked[0].text).startsWith("Cannot save " + Path("scan.xyz")));
    messages.asked.clear();

    // The save prompt opened for a JPEG image presets "JPG files".
    int presetType = 0;
    SetFilePromptHook([&](QString& name, bool save, int& type) {
        EXPECT_TRUE(save);
        presetType = type;
        name = Path("copy.png");
        return true;
    });
    doc.Commands().Execute(kCmdSaveAs);
    EXPECT_EQ(presetType, 3);
    EXPECT_TRUE(QFile::exists(Path("copy.png")));
    EXPECT_EQ(doc.PathName(), Path("copy.png"));

    // Save the selected thumbnails as PDF, then a plain save: it writes the image, not a PDF.
    ASSERT_TRUE(doc.OpenDocumentFile(WriteImage(Path("other.png"), 20, 20, kFormatPng)));
    ASSERT_TRUE(doc.ShowImageFile(jpg));
    strip->selectAll();
    SetFilePromptHook([&](QString& name, bool, int& type) {
        presetType = type;
        name = Path("all.pdf");
        return true;
    });
    doc.Commands().Execute(kCmdSavePdf);
    EXPECT_EQ(presetType, 21);
    // The export runs on a worker behind the wait dialog: the command has returned, the file comes later.
    EXPECT_TRUE(doc.Busy());
    const auto waitDialogShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<CWaitDialog*>(w) && w->isVisible()) return true;
        return false;
    };
    EXPECT_TRUE(waitDialogShown());
    ASSERT_TRUE(WaitFor([&] { return !doc.Busy(); }));
    EXPECT_TRUE(messages.asked.empty());
    QFile pdf(Path("all.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.read(5), "%PDF-");
    EXPECT_EQ(doc.Image()->Width(), 50u);  // the export did not replace the document's image
    EXPECT_EQ(doc.PathName(), jpg);
    doc.Commands().Execute(kCmdFlipLeftRight);
    ASSERT_TRUE(WaitFor([&] { return !doc.Busy(); }));
    SetFilePromptHook([](QString&, bool, int&) {
        ADD_FAILURE() << "a plain save of a saved format needs no prompt";
        return false;
    });
    doc.Commands().Execute(kCmdSave);
    QFile again(jpg);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(static_cast<uint8_t>(again.read(1)[0]), 0xFF);  // still a JPEG file
    EXPECT_EQ(doc.Undo().Position(), 0);
}

TEST_F(DocWidgets, SaveModifiedAsksWithThePathAndEmptiesTheHistory) {
    MessageRecorder messages(kIdNo);
    ASSERT_TRUE(doc.OpenDocumentFile(WriteImage(Path("m.png"), 30, 30, kFormatPng)));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(messages.asked.empty());  // nothing changed: no question
    Run(kCmdInvert);
    EXPECT_TRUE(doc.SaveModified());
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].id, 61460);
    EXPECT_TRUE(QString::fromStdU16String(messages.asked[0].text).endsWith("\r\n" + Path("m.png")));
    EXPECT_EQ(doc.Undo().Position(), 0);

    // Showing another file after a change asks first, and the old file's copies cannot be undone into it.
    Run(kCmdInvert);
    const QString other = WriteImage(Path("n.png"), 10, 10, kFormatPng);
    ASSERT_TRUE(doc.ShowImageFile(other));
    EXPECT_EQ(messages.asked.size(), 2u);
    EXPECT_FALSE(Enabled(kCmdUndo));
}

// A file shown while a command runs (a button code from outside) is not overwritten by the result that
// belongs to the previous image.
TEST_F(DocWidgets, AResultForAnImageThatIsGoneIsDropped) {
    ASSERT_TRUE(doc.OpenDocumentFile(WriteImage(Path("wide.png"), 60, 20, kFormatPng)));
    const QString other = WriteImage(Path("square.png"), 30, 30, kFormatPng);
    int finished = 0;
    QObject::connect(&doc, &CVellocDoc::commandFinished, [&](int) { ++finished; });
    ASSERT_TRUE(doc.Commands().Execute(kCmdRotateRight));
    ASSERT_TRUE(doc.ShowImageFile(other));
    ASSERT_TRUE(WaitFor([&] { return finished == 1; }));
    EXPECT_FALSE(doc.Busy());
    EXPECT_EQ(doc.PathName(), other);
    EXPECT_EQ(doc.Image()->Width(), 30u);
    EXPECT_EQ(doc.Image()->Height(), 30u);
    EXPECT_FALSE(Enabled(kCmdUndo));
}

// New empties the image view after the save-modified check. Send by e-mail hands the image, or the
// selected thumbnails, to the desktop's mail program, says why when it cannot, and asks for an image
// when there is none.
TEST_F(DocWidgets, NewAndSendByEmail) {
    MessageRecorder messages(kIdNo);
    const QString a = WriteImage(Path("a.png"), 20, 20, kFormatPng);
    const QString b = WriteImage(Path("b.png"), 30, 20, kFormatPng);
    ASSERT_TRUE(doc.OpenDocumentFile(a));
    ASSERT_TRUE(doc.OpenDocumentFile(b));
    frame.resultShown = QStringLiteral("old text");
    Run(kCmdInvert);
    ASSERT_TRUE(doc.Commands().Execute(kCmdNew));
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].id, 61460);
    EXPECT_FALSE(doc.HasImage());
    EXPECT_TRUE(frame.resultShown.isEmpty());
    EXPECT_FALSE(Enabled(kCmdUndo));

    // The mail program gets its attachments; a stand-in writes its arguments to a file.
    const QString argsFile = Path("mail-args");
    const QString script = Path("fake-mail");
    QFile scriptFile(script);
    ASSERT_TRUE(scriptFile.open(QIODevice::WriteOnly));
    scriptFile.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n").arg(argsFile).toUtf8());
    scriptFile.close();
    scriptFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString helperAsked;
    DesktopLauncher::SetProgramHook([&](const QString& helper) {
        helperAsked = helper;
        return script;
    });
    auto mailed = [&] {
        QFile f(argsFile);
        if (!WaitFor([&] { return f.exists() && f.size() > 0; })) return QString();
        QTest::qWait(50);
        f.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(f.readAll());
        f.close();
        f.remove();
        return text;
    };
    messages.asked.clear();
    doc.Commands().Execute(kCmdSendMail);  // no image: 61449
    ASSERT_EQ(messages.asked.size(), 1u);
    EXPECT_EQ(messages.asked[0].id, 61449);
    EXPECT_EQ(messages.asked[0].icon, MessageIcon::Information);

    ASSERT_TRUE(doc.ShowImageFile(a));
    strip->clearSelection();
    strip->item(0)->setSelected(true);
    doc.Commands().Execute(kCmdSendMail);
    EXPECT_EQ(helperAsked, "xdg-email");
    EXPECT_EQ(mailed(), "--attach|" + a + "|");
    strip->selectAll();
    doc.Commands().Execute(kCmdSendMail);
    EXPECT_EQ(mailed(), "--attach|" + a + "|--attach|" + b + "|");

    // A desktop without a mail program (the helper fails) or without the helper at all: a message names
    // the file.
    for (const QString& helper : {QStringLiteral("false"), Path("no-such-helper")}) {
        messages.asked.clear();
        DesktopLauncher::SetProgramHook([&](const QString&) { return helper; });
        strip->clearSelection();
        strip->item(0)->setSelected(true);
        doc.Commands().Execute(kCmdSendMail);
        ASSERT_TRUE(WaitFor([&] { return !messages.asked.empty(); })) << helper.toStdString();
        const QString text = QString::fromStdU16String(messages.asked[0].text);
        EXPECT_TRUE(text.startsWith("Cannot send by e-mail: " + a)) << text.toStdString();
    }
    DesktopLauncher::SetProgramHook({});
}

// The document's title (the window title) is the file name of whatever it shows: opened, shown from the
// strip, stepped to, saved under another name.
TEST_F(DocWidgets, TitleNamesTheFileShown) {
    MessageRecorder messages;
    const QString a = WriteImage(Path("first.png"), 20, 20, kFormatPng);
    const QString b = WriteImage(Path("second.png"), 20, 20, kFormatPng);
    ASSERT_TRUE(doc.OpenDocumentFile(a));
    EXPECT_EQ(doc.Title(), "first.png");
    ASSERT_TRUE(doc.OpenDocumentFile(b));
    EXPECT_EQ(doc.Title(), "second.png");
    doc.Commands().Execute(kCmdPreviousImage);
    EXPECT_EQ(doc.Title(), "first.png");
    SetFilePromptHook([&](QString& name, bool, int& type) {
        name = Path("renamed.png");
        type = 4;
        return true;
    });
    doc.Commands().Execute(kCmdSaveAs);
    EXPECT_EQ(doc.Title(), "renamed.png");
}

// An edited result text survives any way of leaving its image, also when the image has no changes.
TEST_F(DocWidgets, AnEditedResultTextIsKeptWhenAnotherFileIsOpened) {
    MessageRecorder messages(kIdNo);
    const QString a = WriteImage(Path("a.png"), 20, 20, kFormatPng);
    const QString b = WriteImage(Path("b.png"), 20, 20, kFormatPng);
    const struct {
        const char* how;
        std::function<void()> leave;
    } rows[] = {
        {"file open", [&] { doc.OpenDocumentFile(b); }},
        {"thumbnail", [&] { doc.ShowImageFile(b); }},
        {"new", [&] { doc.Commands().Execute(kCmdNew); }},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(doc.OpenDocumentFile(a));
        ASSERT_EQ(doc.Undo().Position(), 0);
        frame.resultShown = QStringLiteral("text edited for %1").arg(row.how);  // the user's edit
        row.leave();
        EXPECT_NE(frame.resultShown, QStringLiteral("text edited for %1").arg(row.how)) << row.how;
        ASSERT_TRUE(doc.ShowImageFile(a));
        EXPECT_EQ(frame.resultShown, QStringLiteral("text edited for %1").arg(row.how)) << row.how;
    }
    EXPECT_TRUE(messages.asked.empty());  // nothing to ask about: the text is kept, not saved to a file
}

// Save As with a PDF row (plain or searchable) exports the selected thumbnails and leaves the image document
// as it was (its path, its edits and the question at exit); with nothing selected it says nothing was
// exported.
TEST_F(DocWidgets, SaveAsPdfKeepsTheImageDocumentAndAnEmptyExportSaysSo) {
    MessageRecorder messages(kIdNo);
    const QString jpg = WriteImage(Path("scan.jpg"), 40, 30, kFormatJpeg);
    ASSERT_TRUE(doc.OpenDocumentFile(WriteImage(Path("other.png"), 20, 20, kFormatPng)));
    ASSERT_TRUE(doc.OpenDocumentFile(jpg));
    Run(kCmdInvert);
    strip->selectAll();
    doc.SetExportProgramFolder(FromUtf8(VELLOC_PROGRAM_DIR));
    for (int row : {kTypePdf, kTypeSearchablePdf}) {
        const std::string name = "both-" + std::to_string(row);
        SetFilePromptHook([&](QString& chosen, bool, int& type) {
            chosen = Path(name.c_str());
            type = row;
            return true;
        });
        doc.Commands().Execute(kCmdSaveAs);
        ASSERT_TRUE(WaitFor([&] { return !doc.Busy(); }));  // the export runs on a worker
        QFile pdf(Path((name + ".pdf").c_str()));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << row;
        EXPECT_EQ(pdf.read(5), "%PDF-");
        EXPECT_EQ(doc.PathName(), jpg) << row;
        EXPECT_EQ(doc.Undo().Position(), 1) << row;  // the image's edit is still unsaved
        EXPECT_TRUE(messages.asked.empty()) << row;
    }

    strip->clearSelection();
    for (int command : {int(kCmdSaveAs), int(kCmdSavePdf)}) {
        messages.asked.clear();
        SetFilePromptHook([&](QString& name, bool, int& type) {
            name = Path("none.pdf");
            type = kTypePdf;
            return true;
        });
        doc.Commands().Execute(command);
        ASSERT_EQ(messages.asked.size(), 1u) << command;
        EXPECT_TRUE(QString::fromStdU16String(messages.asked[0].text).startsWith("Nothing was exported"));
        EXPECT_FALSE(QFile::exists(Path("none.pdf")));
    }
    EXPECT_EQ(doc.PathName(), jpg);
    EXPECT_TRUE(doc.SaveModified());  // the exit still asks about the image's edit
    EXPECT_EQ(messages.asked.back().id, 61460);
}
