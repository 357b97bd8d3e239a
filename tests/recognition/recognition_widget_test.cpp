// The recognition views: the result view (showing and keeping text, its font), the batch wait dialog,
// the language dialog and a batch run behind the wait dialog.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <set>

#include "batch_runner.h"
#include "code_page.h"
#include "command_rules.h"
#include "command_table.h"
#include "config_file.h"
#include "language_dialog.h"
#include "message_sink.h"
#include "program_files.h"
#include "recognition_controller.h"
#include "recognition_host.h"
#include "recognition_language.h"
#include "recognize_view.h"
#include "recognizer.h"
#include "resource_set.h"
#include "result_export.h"
#include "result_name_prompt.h"
#include "text_drag.h"
#include "text_dragger.h"
#include "text_image.h"
#include "thumb_view.h"
#include "velloc_doc.h"
#include "velloc_ids.h"
#include "wait_dialog.h"
#include "widget_test_support.h"

namespace velloc {
namespace {

TEST(RecognizeView, ShowsAndKeepsTextPerImagePath) {
    CRecognizeView view;
    ResultTexts results;
    results.Keep(u"/a.jpg", u"line one\r\nline two\r\n");
    results.Keep(u"/b.jpg", u"B");
    view.ShowStored(results, "/a.jpg");
    EXPECT_EQ(view.toPlainText(), "line one\nline two\n");
    EXPECT_EQ(view.ResultText(), "line one\r\nline two\r\n");
    view.ShowStored(results, "/none.jpg");
    EXPECT_TRUE(view.toPlainText().isEmpty());
    EXPECT_FALSE(results.Has(u"/none.jpg"));

    // An edit is kept under the path; an emptied view removes the entry.
    view.ShowStored(results, "/a.jpg");
    view.moveCursor(QTextCursor::End);
    view.insertPlainText("added\n");
    view.KeepText(results, "/a.jpg");
    EXPECT_EQ(results.Text(u"/a.jpg"), u"line one\r\nline two\r\nadded\r\n");
    view.clear();
    view.KeepText(results, "/b.jpg");
    EXPECT_FALSE(results.Has(u"/b.jpg"));
    EXPECT_EQ(results.Size(), 1u);
}

TEST(RecognizeView, UsesElevenAndAHalfPointsOfAFontWithChineseCharacters) {
    CRecognizeView view;
    EXPECT_DOUBLE_EQ(view.font().pointSizeF(), 11.5);
    EXPECT_EQ(view.font().families().value(0), QStringLiteral("宋体"));
    EXPECT_TRUE(QFontMetricsF(view.font()).inFont(QChar(0x4E2D)))
        << QFontInfo(view.font()).family().toStdString();
    EXPECT_EQ(view.objectName(), "CRecognizeView");
}

TEST(RecognitionWaitDialog, GrowsItsDotsAndStartsAgainPastFortyCharacters) {
    CWaitDialog dialog(nullptr, 182, 1086, "Recognizing, please wait");
    dialog.Start();
    const QString base = dialog.Text();
    ASSERT_LT(base.size(), 40);
    dialog.Tick();
    dialog.Tick();
    EXPECT_EQ(dialog.Text(), base + "..");
    while (dialog.Text().size() < 40)
        dialog.Tick();
    EXPECT_EQ(dialog.Text().size(), 40);
    dialog.Tick();
    EXPECT_EQ(dialog.Text(), base);
    dialog.Finish();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(LanguageDialog, MapsItsButtonsToLanguageCodes) {
    CLanguageDialog dialog(nullptr, nullptr, 2);
    EXPECT_EQ(dialog.Language(), 2);
    EXPECT_FALSE(dialog.Choice().traditional);
    struct Row {
        int code;
        bool traditional;
        int batchCommand;
    };
    const Row expected[] = {{2, false, kCmdRecognizeChinese},
                            {1, false, kCmdRecognizeEnglish},
                            {6, false, kCmdRecognizeJapanese},
                            {3, false, kCmdRecognizeWestern},
                            {2, true, kCmdRecognizeTraditionalChinese}};
    for (int position = 0; position < 5; ++position) {
        dialog.ChoosePosition(position);
        EXPECT_EQ(dialog.Language(), expected[position].code) << position;
        EXPECT_EQ(dialog.Choice().traditional, expected[position].traditional) << position;
        EXPECT_EQ(dialog.Choice().batchCommand, expected[position].batchCommand) << position;
    }
}

// In every interface language the four buttons carry the resource set's labels and the interface
// language's own recognition language is chosen.
TEST(LanguageDialog, LabelledFromTheResourceSetWithTheInterfacesLanguageChosen) {
    struct Row {
        const char* code;
        int index;
        int chosen;
        bool traditional;     // the Traditional Chinese button is the chosen one
        const char* english;  // label of the English button
    };
    const Row rows[] = {
        {"en", 1, 1, false, "English"}, {"ch", 2, 2, false, "英文"}, {"cht", 3, 2, true, "英文"},
        {"pg", 4, 3, false, "Inglês"},  {"jp", 5, 6, false, "英語"},
    };
    for (const Row& r : rows) {
        ResourceSet set;
        ASSERT_TRUE(set.Load(QStringLiteral(VELLOC_PROGRAM_DIR "resDll/%1ResDll.rcc").arg(r.code))) << r.code;
        CLanguageDialog dialog(nullptr, &set, r.index);
        EXPECT_EQ(dialog.Language(), r.chosen) << r.code;
        EXPECT_EQ(dialog.Choice().traditional, r.traditional) << r.code;
        std::set<QString> labels;
        for (int control = 1048; control < 1053; ++control) {
            auto* button = dialog.findChild<QRadioButton*>(QStringLiteral("c%1").arg(control));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text(), set.DialogTexts(184).at(control)) << r.code << " " << control;
            EXPECT_FALSE(button->text().isEmpty());
            EXPECT_TRUE(labels.insert(button->text()).second) << r.code << " " << control;
        }
        EXPECT_EQ(dialog.findChild<QRadioButton*>("c1049")->text(), QString::fromUtf8(r.english));
        set.Unload();
    }
}

TEST(BatchRecognitionRunner, RecognisesBehindTheWaitDialogAndHandsTheTextsBack) {
    const std::string dir = ::testing::TempDir() + "velloc_batch_ui/";
    std::filesystem::create_directories(dir);
    RasterImage page = test::RenderText({{"BATCH PAGE", 40, 40}}, 500, 120);
    ASSERT_TRUE(page.Save(dir + "page.png", kFormatPng));
    ConfigFile config;
    config.SetString(u"DataPath", u"ocr/data", cfg::kOcrIdentify);
    config.SetString(u"ConfigPath", u"ocr/config/", cfg::kOcrIdentify);
    Recognizer recognizer(config, FromUtf8(test::ProgramDir()));
    QWidget window;
    window.show();
    BatchRecognitionRunner runner(recognizer, &window);
    QSignalSpy spy(&runner, &BatchRecognitionRunner::finished);
    const std::u16string pagePath = FromUtf8(dir + "page.png"), missing = FromUtf8(dir + "missing.png");
    ASSERT_TRUE(runner.Start({{pagePath, missing}, 1, u"failed", u""}, 0));
    EXPECT_FALSE(runner.Start({{pagePath}, 1, u"failed", u""}, 0));
    auto waitDialog = [] { return QApplication::activeModalWidget(); };
    ASSERT_NE(qobject_cast<CWaitDialog*>(waitDialog()), nullptr);
    EXPECT_EQ(waitDialog()->objectName(), "dlg182");
    ASSERT_TRUE(spy.wait(30000));
    const auto results = spy.at(0).at(0).value<ResultMap>();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results.at(pagePath), u"BATCH PAGE\r\n");
    EXPECT_EQ(results.at(missing).rfind(u"failed\r\nOcr error infomation: ", 0), 0u);
    EXPECT_FALSE(runner.Running());
    QApplication::processEvents();
    EXPECT_EQ(qobject_cast<CWaitDialog*>(waitDialog()), nullptr);
}

// A document with its frame, a shown thumbnail strip of two columns and the recognition controller attached.
struct StripDocument {
    StripDocument() : strip(doc) {
        strip.SetThumbnailNum(2);
        strip.resize(200, 300);
        strip.show();
        doc.SetFrame(&frame);
        doc.SetStrip(&strip);
        (new RecognitionController(doc.Recognition(), &doc))->Attach();
    }
    testing::TestFrame frame;
    CVellocDoc doc;
    CThumbView strip;
};

// The batch commands follow the image-mode rule of their enable check, and a batch with nothing selected
// (a command from outside the menus) starts nothing: no wait dialog, no finished event, no result shown.
TEST(RecognitionCommands, BatchNeedsImageModeAndAnEmptyBatchDoesNothing) {
    QTemporaryDir dir;
    StripDocument s;
    testing::TestFrame& frame = s.frame;
    CVellocDoc& doc = s.doc;
    CThumbView& strip = s.strip;
    ASSERT_TRUE(doc.OpenDocumentFile(testing::WriteImage(dir.filePath("page.png"), 60, 40, kFormatPng)));
    strip.WaitForRendering();
    strip.selectAll();
    auto enabled = [&](int id) { return doc.Commands().State(id).value_or(CommandState{}).enabled; };
    for (const RecognitionLanguage& language : kRecognitionLanguages) {
        frame.mode = kModeImage;
        EXPECT_TRUE(enabled(language.batchCommand)) << language.batchCommand;
        frame.mode = kModeVideo;
        EXPECT_FALSE(enabled(language.batchCommand)) << language.batchCommand;
    }
    EXPECT_FALSE(enabled(kCmdRecognizeWithDialog));

    frame.mode = kModeImage;
    strip.clearSelection();
    frame.resultShown = QStringLiteral("unchanged");
    ASSERT_TRUE(doc.Commands().Execute(32872));
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(frame.resultShown, "unchanged");
    strip.StopRendering();
}

// A searchable PDF export recognises in the language of the document's last recognition, a batch or a
// region; before any, in the interface language's first choice; a batch that recognises nothing changes
// nothing.
TEST(RecognitionCommands, TheDocumentKeepsTheLastRecognitionLanguageForItsSearchablePdf) {
    QTemporaryDir dir;
    testing::TestFrame frame;
    CVellocDoc doc;
    CThumbView strip(doc);
    strip.resize(200, 300);
    strip.show();
    doc.SetFrame(&frame);
    doc.SetStrip(&strip);
    ConfigFile config;
    config.SetString(u"DataPath", u"ocr/data", cfg::kOcrIdentify);
    config.SetString(u"ConfigPath", u"ocr/config/", cfg::kOcrIdentify);
    auto* controller =
        new RecognitionController(doc.Recognition(), &doc, config, FromUtf8(test::ProgramDir()));
    controller->Attach();
    using Choice = CVellocDoc::LanguageChoice;
    EXPECT_EQ(doc.SearchablePdfLanguage(), (Choice{LanguageForInterface(0).code, false}));
    ASSERT_TRUE(doc.OpenDocumentFile(testing::WriteImage(dir.filePath("page.png"), 60, 40, kFormatPng)));
    strip.WaitForRendering();
    strip.selectAll();
    const struct {
        const char* how;
        std::function<void()> recognise;
        Choice kept;
    } rows[] = {
        {"Japanese batch",
         [&] { doc.Commands().Execute(kCmdRecognizeJapanese); },
         {kLanguageJapanese, false}},
        {"Traditional Chinese batch",
         [&] { doc.Commands().Execute(kCmdRecognizeTraditionalChinese); },
         {kLanguageChinese, true}},
        {"Chinese region",
         [&] { doc.Recognition().RegionPressed(kCmdRegionTool1, QRect(0, 0, 60, 40)); },
         {kLanguageChinese, false}},
        {"Traditional Chinese region",
         [&] { doc.Recognition().RegionPressed(kCmdRegionTool5, QRect(0, 0, 60, 40)); },
         {kLanguageChinese, true}},
        {"Western batch", [&] { doc.Commands().Execute(kCmdRecognizeWestern); }, {kLanguageWestern, false}},
    };
    for (const auto& row : rows) {
        row.recognise();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->Busy(); }, 30000)) << row.how;
        QApplication::processEvents();
        EXPECT_EQ(doc.SearchablePdfLanguage(), row.kept) << row.how;
    }
    strip.clearSelection();
    controller->StartBatch(kLanguageEnglish);
    EXPECT_EQ(doc.SearchablePdfLanguage(), (Choice{kLanguageWestern, false}));
    strip.StopRendering();
}

TEST(BatchRecognitionRunner, CancelStopsBetweenPagesAndKeepsThePagesDone) {
    const std::string dir = ::testing::TempDir() + "velloc_batch_cancel/";
    std::filesystem::create_directories(dir);
    RasterImage page = test::RenderText({{"CANCEL PAGE", 40, 40}}, 500, 120);
    std::vector<std::u16string> paths;
    for (int i = 0; i < 8; ++i) {
        const std::string path = dir + "page" + std::to_string(i) + ".png";
        ASSERT_TRUE(page.Save(path, kFormatPng));
        paths.push_back(FromUtf8(path));
    }
    ConfigFile config;
    config.SetString(u"DataPath", u"ocr/data", cfg::kOcrIdentify);
    config.SetString(u"ConfigPath", u"ocr/config/", cfg::kOcrIdentify);
    Recognizer recognizer(config, FromUtf8(test::ProgramDir()));
    QWidget window;
    window.show();
    BatchRecognitionRunner runner(recognizer, &window);
    QSignalSpy spy(&runner, &BatchRecognitionRunner::finished);
    ASSERT_TRUE(runner.Start({paths, 1, u"failed", u""}, 0));
    // The user presses the wait dialog's Cancel button while the first page is under way.
    ASSERT_NE(runner.Dialog(), nullptr);
    QPushButton* cancel = runner.Dialog()->CancelButton();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_FALSE(cancel->isEnabled());
    ASSERT_TRUE(spy.wait(30000));
    const auto results = spy.at(0).at(0).value<ResultMap>();
    ASSERT_LT(results.size(), paths.size());
    // Exactly the pages done before the stop, in order, each with its real text.
    for (size_t i = 0; i < results.size(); ++i) {
        ASSERT_EQ(results.count(paths[i]), 1u) << i;
        EXPECT_EQ(results.at(paths[i]), u"CANCEL PAGE\r\n");
    }
    EXPECT_FALSE(runner.Running());
}

// A document as recognition sees it: one image, the selection given, a result view of its own.
class TestHost : public RecognitionHost {
  public:
    CommandTable& Commands() override { return commands; }
    bool ImageMode() const override { return true; }
    QWidget* DialogParent() const override { return window; }
    std::vector<std::u16string> SelectedPaths() const override { return selected; }
    const RasterImage* Image() const override { return &image; }
    QString ImagePath() const override { return QStringLiteral("/page.png"); }
    void KeepResult(const std::u16string& path, const std::u16string& text) override {
        texts.Keep(path, text);
    }
    std::u16string ResultFor(const std::u16string& path) const override { return texts.Text(path); }
    ResultTexts& Results() override { return texts; }
    QString ResultViewText() const override { return shown; }
    void ShowResultText(const QString& text) override { shown = text; }
    void ShowImage(const std::u16string& path) override { opened = path; }
    void KeepRecognitionLanguage(int code, bool) override { language = code; }
    QString SearchText() const override { return {}; }
    void ActivateThumbnails() override {}
    void ShowOnlyThumbnails(const std::vector<std::u16string>&) override {}
    bool ShowAllThumbnails() override { return false; }
    void ShowFirstThumbnail() override {}
    void SetRegionHandler(RegionHandler handler) override { region = std::move(handler); }
    QWidget* TextDropTarget() override { return dropTarget; }
    void SetTextDragging(bool on) override { dragging = on; }
    void DropText(const QString& text) override { shown = text + shown; }
    void SetUnsavedHandler(UnsavedHandler handler) override { unsaved = std::move(handler); }

    CommandTable commands;
    std::vector<std::u16string> selected;
    QWidget* window = nullptr;
    RasterImage image;
    ResultTexts texts;
    QString shown = QStringLiteral("earlier\r\n");
    int language = 0;
    RegionHandler region;
    UnsavedHandler unsaved;
    std::u16string opened;
    QWidget* dropTarget = nullptr;
    bool dragging = false;
};

TEST(RecognitionController, ARegionIsRecognisedOnAWorkerBehindTheWaitDialog) {
    TestHost host;
    QWidget window;
    window.show();
    host.window = &window;
    host.image = test::RenderText({{"REGION TEXT", 40, 40}}, 500, 120);
    ConfigFile config;
    config.SetString(u"DataPath", u"ocr/data", cfg::kOcrIdentify);
    config.SetString(u"ConfigPath", u"ocr/config/", cfg::kOcrIdentify);
    RecognitionController controller(host, nullptr, config, FromUtf8(test::ProgramDir()));
    controller.Attach();
    ASSERT_TRUE(host.region);
    QSignalSpy spy(&controller, &RecognitionController::regionRecognized);
    CRecognizeView view;
    view.resize(300, 200);
    view.show();
    host.dropTarget = &view;
    // A press with the English region tool: the call returns at once, the worker recognises.
    host.region(kCmdRegionTool2, QRect(0, 0, 500, 120));
    EXPECT_TRUE(controller.Busy());
    auto* dialog = qobject_cast<CWaitDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "dlg182");
    EXPECT_EQ(host.shown, "earlier\r\n");  // nothing shown before the worker is done
    ASSERT_TRUE(spy.wait(30000));
    EXPECT_FALSE(controller.Busy());
    QApplication::processEvents();
    EXPECT_EQ(qobject_cast<CWaitDialog*>(QApplication::activeModalWidget()), nullptr);
    // The text is dragged: the document's flag is set and nothing is inserted before the drop.
    EXPECT_TRUE(controller.TextDragger().Active());
    EXPECT_TRUE(host.dragging);
    EXPECT_EQ(host.shown, "earlier\r\n");
    // A release over the result view drops it in front of what the view shows and ends the drag.
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(controller.TextDragger().Active());
    EXPECT_FALSE(host.dragging);
    EXPECT_EQ(host.shown, "REGION TEXT\r\nearlier\r\n");
}

// The Chinese commands ask the recognizer for their script: the plain ones follow the interface (here not
// Traditional), the Traditional Chinese ones ask for Traditional characters, each time anew.
TEST(RecognitionController, ChineseCommandsAskForTheirScript) {
    QTemporaryDir dir;
    TestHost host;
    QWidget window;
    window.show();
    host.window = &window;
    host.image = test::RenderText({{"12 34", 40, 40}}, 300, 120);
    const QString page = dir.filePath("page.png");
    ASSERT_TRUE(host.image.Save(page.toStdString(), kFormatPng));
    host.selected = {page.toStdU16String()};
    ConfigFile config;
    config.SetString(u"DataPath", u"ocr/data", cfg::kOcrIdentify);
    config.SetString(u"ConfigPath", u"ocr/config/", cfg::kOcrIdentify);
    RecognitionController controller(host, nullptr, config, FromUtf8(test::ProgramDir()));
    controller.Attach();
    struct Row {
        int command;
        bool region;
        int direction;
        unsigned codePage;
    };
    const Row rows[] = {
        {kCmdRegionTool5, true, 2, kCodePageTraditional},
        {kCmdRegionTool1, true, 1, kCodePageChinese},
        {kCmdRecognizeTraditionalChinese, false, 2, kCodePageTraditional},
        {kCmdRecognizeChinese, false, 1, kCodePageChinese},
    };
    for (const Row& r : rows) {
        if (r.region)
            host.region(r.command, QRect(0, 0, 300, 120));
        else
            ASSERT_TRUE(host.commands.Execute(r.command)) << r.command;
        QTRY_VERIFY_WITH_TIMEOUT(!controller.Busy(), 60000);
        QApplication::processEvents();
        EXPECT_EQ(controller.Language(), kLanguageChinese) << r.command;
        EXPECT_EQ(controller.TheRecognizer().Direction(), r.direction) << r.command;
        EXPECT_EQ(controller.TheRecognizer().CodePage(), r.codePage) << r.command;
    }
    // After a batch the first selected page is opened (another image, "/page.png", was open), so that the
    // result view and the document show the same page.
    EXPECT_EQ(host.opened, page.toStdU16String());
}

// The search through the document and the strip: the thumbnails whose text holds the search words, in
// path order; the first opened with its text; nothing found empties the document; files opened meanwhile
// stay; clear search (and an empty search box) brings every file back.
TEST(RecognitionController, SearchShowsTheMatchingThumbnailsAndClearSearchAllAgain) {
    QTemporaryDir dir;
    StripDocument s;
    testing::TestFrame& frame = s.frame;
    CVellocDoc& doc = s.doc;
    CThumbView& strip = s.strip;
    QStringList paths;
    for (const char* name : {"d.png", "a.png", "c.png", "b.png"}) {
        paths << testing::WriteImage(dir.filePath(name), 30, 20, kFormatPng);
        ASSERT_TRUE(doc.OpenDocumentFile(paths.back()));
    }
    const auto key = [&](int i) { return paths[i].toStdU16String(); };
    doc.Results().Keep(key(1), u"Cargo list\r\n");
    doc.Results().Keep(key(3), u"货物清单 CARGO\r\n");
    doc.Results().Keep(key(2), u"Crew\r\n");
    frame.resultShown = QStringLiteral("货物清单 CARGO\r\n");  // b.png is open, its text in the view
    const auto listed = [&] {
        QStringList rows;
        for (int row = 0; row < strip.count(); ++row)
            rows << strip.PathOf(row);
        return rows.join(QLatin1Char('|')).toStdString();
    };
    const auto join = [](const QStringList& list) { return list.join(QLatin1Char('|')).toStdString(); };

    frame.search = QStringLiteral("cargo");
    ASSERT_TRUE(doc.Commands().Execute(kCmdSearch));
    EXPECT_EQ(listed(), join({paths[1], paths[3]}));
    EXPECT_EQ(strip.count(), 2);
    EXPECT_EQ(frame.thumbnailsActivated, 1);
    EXPECT_EQ(doc.PathName(), paths[1]);  // the first match is opened with its text
    EXPECT_EQ(strip.SelectedIndexes(), std::vector<long>{0});
    EXPECT_EQ(frame.resultShown, "Cargo list\r\n");

    // A text just edited in the view is searched as it is now; CJK words are found inside a line.
    frame.resultShown = QStringLiteral("Cargo list, checked\r\n");
    frame.search = QStringLiteral("CHECKED");
    doc.Commands().Execute(kCmdSearch);
    EXPECT_EQ(listed(), join({paths[1]}));
    frame.search = QStringLiteral("清单");
    doc.Commands().Execute(kCmdSearch);
    EXPECT_EQ(listed(), join({paths[3]}));
    EXPECT_EQ(frame.resultShown, "货物清单 CARGO\r\n");

    // Nothing found: no thumbnail, no image, an empty view.
    frame.search = QStringLiteral("nowhere");
    doc.Commands().Execute(kCmdSearch);
    EXPECT_EQ(strip.count(), 0);
    EXPECT_FALSE(doc.HasImage());
    EXPECT_TRUE(frame.resultShown.isEmpty());

    // A file opened during the search joins it; clear search lists every file, that one too.
    paths << testing::WriteImage(dir.filePath("e.png"), 30, 20, kFormatPng);
    ASSERT_TRUE(doc.OpenDocumentFile(paths.back()));
    EXPECT_EQ(listed(), join({paths[4]}));
    ASSERT_TRUE(doc.Commands().Execute(kCmdClearSearch));
    EXPECT_EQ(listed(), join(paths));
    EXPECT_EQ(doc.PathName(), paths[0]);
    EXPECT_TRUE(frame.resultShown.isEmpty());  // d.png has no text
    EXPECT_EQ(doc.Files().Size(), 5u);

    // An empty search box (or only spaces) shows all again too.
    frame.search = QStringLiteral("crew");
    doc.Commands().Execute(kCmdSearch);
    EXPECT_EQ(listed(), join({paths[2]}));
    frame.search = QStringLiteral("  ");
    doc.Commands().Execute(kCmdSearch);
    EXPECT_EQ(listed(), join(paths));

    // The result bar follows the open image's text: d.png has none; a text in the view is one.
    EXPECT_EQ(doc.PathName(), paths[0]);
    EXPECT_FALSE(doc.Commands().State(kCmdShowResultBar)->enabled);
    frame.resultShown = QStringLiteral("typed in\r\n");
    ASSERT_TRUE(doc.Commands().State(kCmdShowResultBar)->enabled);
    doc.Commands().Execute(kCmdShowResultBar);
    EXPECT_EQ(frame.resultBars, 1);
    strip.StopRendering();
}

// The drag picture: the size of the drag arithmetic with the view's font, the text in red, the rest
// see-through; only the first 100 lines count.
TEST(TextDragger, PictureHasTheDragSizeWithTheTextInRedOnATransparentGround) {
    const QFont font = CRecognizeView::ResultFont();
    const QFontMetrics metrics(font);
    QString text;
    for (int i = 0; i < 130; ++i)
        text += QStringLiteral("Row %1 行\r\n").arg(i);
    for (const QString& sample : {QStringLiteral("Harbour Queen\r\n中远\r\n"), text}) {
        const QPixmap picture = TextDragPicture(sample, font);
        const DragImageSize size = MeasureDragImage(
            sample.toStdU16String(),
            [&](std::u16string_view line) {
                return metrics.horizontalAdvance(QString::fromUtf16(line.data(), qsizetype(line.size())));
            },
            metrics.height());
        EXPECT_EQ(picture.size(), QSize(size.width, size.height));
        const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
        int red = 0, green = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                if (qAlpha(px) == 0) continue;
                if (px == qRgb(0, 255, 0)) ++green;
                if (qRed(px) > 128 && qGreen(px) < 128) ++red;
            }
        EXPECT_GT(red, 0);
        EXPECT_EQ(green, 0);  // the ground colour never shows
        EXPECT_EQ(qAlpha(image.pixel(image.width() - 1, image.height() - 1)), 0);
    }
    EXPECT_EQ(TextDragPicture(text, font).height(), metrics.height() * 101 + 5);
}

// The drag ends at the next release: over the target (or a child of it) it drops, elsewhere it does not;
// Esc ends it too. The picture follows the pointer meanwhile.
TEST(TextDragger, ReleaseOverTheTargetDropsAndAnywhereElseEndsWithoutADrop) {
    QWidget target, other;
    auto* child = new QWidget(&target);
    target.setObjectName("target");
    other.setObjectName("other");
    child->setObjectName("child");
    target.setGeometry(0, 0, 200, 150);
    child->setGeometry(10, 10, 50, 50);
    other.setGeometry(400, 0, 200, 150);
    target.show();
    other.show();
    CTextDragger dragger;
    QSignalSpy ended(&dragger, &CTextDragger::ended);
    int drops = 0;
    const QPixmap picture = TextDragPicture(QStringLiteral("drag me"), CRecognizeView::ResultFont());
    const auto start = [&] { dragger.Start(picture, QPoint(5, 5), &target, [&] { ++drops; }); };

    start();
    ASSERT_TRUE(dragger.Active());
    ASSERT_NE(dragger.PictureWindow(), nullptr);
    EXPECT_TRUE(dragger.PictureWindow()->isVisible());
    QTest::mouseMove(&other, QPoint(30, 40));
    // Just below and right of the pointer (the platform may place the window a pixel or two off).
    EXPECT_LE(
        (dragger.PictureWindow()->geometry().topLeft() - other.mapToGlobal(QPoint(42, 52))).manhattanLength(),
        4);
    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_FALSE(dragger.Active());
    EXPECT_FALSE(dragger.PictureWindow()->isVisible());
    EXPECT_EQ(drops, 0);
    ASSERT_EQ(ended.size(), 1);
    EXPECT_FALSE(ended.at(0).at(0).toBool());

    start();
    QTest::keyClick(&target, Qt::Key_Escape);
    EXPECT_FALSE(dragger.Active());
    EXPECT_EQ(drops, 0);

    start();
    QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(drops, 1);
    ASSERT_EQ(ended.size(), 3);
    EXPECT_TRUE(ended.at(2).at(0).toBool());
    // Without a drag a release drops nothing.
    QTest::mouseRelease(&target, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(drops, 1);
}

// The result view takes a drop at its start as one step of its undo.
TEST(RecognizeView, InsertsADroppedTextAtTheStartAsOneUndoStep) {
    CRecognizeView view;
    view.SetResultText(QStringLiteral("kept line\r\n"));
    view.moveCursor(QTextCursor::End);
    view.InsertAtStart(QStringLiteral("dropped one\r\ndropped two\r\n"));
    EXPECT_EQ(view.ResultText(), QStringLiteral("dropped one\r\ndropped two\r\nkept line\r\n"));
    view.undo();
    EXPECT_EQ(view.ResultText(), QStringLiteral("kept line\r\n"));
}

// Recognised texts never written to a file are not dropped without a question: deleting their
// thumbnails, clearing the strip and closing the program ask kMsgUnsavedResults. Cancel keeps everything,
// No drops them, Yes offers a save for each (the image's name suggested); a saved text is not asked for
// again until it is edited.
TEST(RecognitionController, UnsavedTextsAreOfferedForSavingBeforeTheyAreDropped) {
    QTemporaryDir dir;
    StripDocument s;
    testing::TestFrame& frame = s.frame;
    CVellocDoc& doc = s.doc;
    CThumbView& strip = s.strip;
    const QString a = testing::WriteImage(dir.filePath("a.png"), 30, 20, kFormatPng);
    const QString b = testing::WriteImage(dir.filePath("b.png"), 30, 20, kFormatPng);
    const QString c = testing::WriteImage(dir.filePath("c.png"), 30, 20, kFormatPng);
    for (const QString& path : {a, b, c})
        ASSERT_TRUE(doc.OpenDocumentFile(path));
    doc.Results().Keep(a.toStdU16String(), u"text of a\r\n");
    doc.Results().Keep(b.toStdU16String(), u"text of b\r\n");
    frame.resultShown.clear();  // c.png is open, without a text

    MessageAnswer unsavedAnswer = kIdCancel;
    std::vector<std::u16string> unsavedAsked;
    SetMessageSink([&](const MessageRequest& r) {
        if (r.id == kMsgDeleteFilesToo) return kIdNo;  // keep the files
        if (r.id != kMsgUnsavedResults) return kIdOk;
        EXPECT_EQ(r.defaultAnswer, kIdNo);
        unsavedAsked.push_back(r.text);
        return unsavedAnswer;
    });
    QStringList suggested;
    SetResultNamePromptHook([&](QString& name, bool) {
        suggested << name;
        name += QStringLiteral(".txt");
        return true;
    });
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };

    // Deleting a's thumbnail: Cancel keeps it and its text.
    strip.clearSelection();
    strip.item(0)->setSelected(true);
    strip.DeleteKey();
    ASSERT_EQ(unsavedAsked.size(), 1u);
    EXPECT_NE(unsavedAsked[0].find(u"a.png"), std::u16string::npos);
    EXPECT_EQ(unsavedAsked[0].find(u"b.png"), std::u16string::npos);
    EXPECT_EQ(strip.count(), 3);
    EXPECT_TRUE(doc.Results().Has(a.toStdU16String()));
    // Yes: the save prompt for a (its name without the extension), then the deletion.
    unsavedAnswer = kIdYes;
    strip.item(0)->setSelected(true);
    strip.DeleteKey();
    EXPECT_EQ(suggested, QStringList{dir.filePath("a")});
    EXPECT_EQ(read(dir.filePath("a.txt")), QByteArray("text of a\r\n"));
    EXPECT_EQ(strip.count(), 2);
    EXPECT_FALSE(doc.Results().Has(a.toStdU16String()));

    // Closing with b unsaved: Cancel keeps the program open; Yes saves b, after which nothing is asked.
    unsavedAsked.clear();
    unsavedAnswer = kIdCancel;
    EXPECT_FALSE(doc.ConfirmClose());
    ASSERT_EQ(unsavedAsked.size(), 1u);
    unsavedAnswer = kIdYes;
    EXPECT_TRUE(doc.ConfirmClose());
    EXPECT_EQ(read(dir.filePath("b.txt")), QByteArray("text of b\r\n"));
    EXPECT_TRUE(doc.ConfirmClose());
    EXPECT_EQ(unsavedAsked.size(), 2u);
    // An edit in the result view of the open image is a new unsaved text; No drops it without a save.
    ASSERT_TRUE(doc.ShowImageFile(b));
    EXPECT_EQ(frame.resultShown, "text of b\r\n");
    frame.resultShown = QStringLiteral("text of b, edited\r\n");
    unsavedAnswer = kIdNo;
    suggested.clear();
    EXPECT_TRUE(doc.ConfirmClose());
    EXPECT_EQ(unsavedAsked.size(), 3u);
    EXPECT_TRUE(suggested.isEmpty());
    EXPECT_EQ(doc.Results().Text(b.toStdU16String()), u"text of b, edited\r\n");
    // Clearing the strip asks too; Cancel keeps the thumbnails.
    unsavedAnswer = kIdCancel;
    strip.ClearAll();
    EXPECT_EQ(unsavedAsked.size(), 4u);
    EXPECT_EQ(strip.count(), 2);
    unsavedAnswer = kIdNo;
    strip.ClearAll();
    EXPECT_EQ(strip.count(), 0);
    EXPECT_EQ(doc.Results().Size(), 0u);

    SetResultNamePromptHook({});
    SetMessageSink(nullptr);
    strip.StopRendering();
}

TEST(RecognitionController, SaveResultCommandsWriteTheChosenFileByItsExtension) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("velloc-saveresult-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::u16string> messages;
    SetMessageSink([&](const MessageRequest& r) {
        messages.push_back(r.text);
        return kIdOk;
    });
    TestHost host;
    ConfigFile config;
    RecognitionController controller(host, nullptr, config, FromUtf8(test::ProgramDir()));
    controller.Attach();
    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    QString answer;
    bool askedForDocument = false;
    SetResultNamePromptHook([&](QString& name, bool asDocument) {
        name = answer;
        askedForDocument = asDocument;
        return true;
    });

    // Without a stored text for the first selected thumbnail both commands are disabled.
    host.selected = {u"/missing/page.png"};
    EXPECT_FALSE(host.commands.State(kCmdSaveResult)->enabled);
    EXPECT_FALSE(host.commands.State(kCmdSaveResultAsDocument)->enabled);
    host.texts.Keep(u"/missing/page.png", u"Stored 文字\r\n");
    host.shown = QStringLiteral("Edited in the view\r\n");
    ASSERT_TRUE(host.commands.State(kCmdSaveResult)->enabled);

    // Any other extension: the stored text as UTF-8, as it is.
    answer = QString::fromStdString((dir / "result.log").string());
    host.commands.Execute(kCmdSaveResult);
    EXPECT_FALSE(askedForDocument);
    EXPECT_EQ(read(dir / "result.log"), "Stored 文字\r\n");
    // An upper-case word-processor name gets a word-processor package (the page is not there to be
    // recognised again, so the stored text goes in as plain paragraphs).
    answer = QString::fromStdString((dir / "RESULT.DOCX").string());
    host.commands.Execute(kCmdSaveResult);
    const std::string docx = read(dir / "RESULT.DOCX");
    EXPECT_EQ(docx.substr(0, 2), "PK");
    // A spreadsheet name for a page without a table: the view's text as a plain file.
    answer = QString::fromStdString((dir / "result.Xlsx").string());
    host.commands.Execute(kCmdSaveResult);
    EXPECT_EQ(read(dir / "result.Xlsx"), "Edited in the view\r\n");
    // Save as document: the view's text whatever the name.
    answer = QString::fromStdString((dir / "view.docx").string());
    host.commands.Execute(kCmdSaveResultAsDocument);
    EXPECT_TRUE(askedForDocument);
    EXPECT_EQ(read(dir / "view.docx"), "Edited in the view\r\n");
    EXPECT_TRUE(messages.empty());

    // A file that cannot be written says so, and nothing is left behind.
    answer = QString::fromStdString((dir / "no-such-folder" / "out.txt").string());
    host.commands.Execute(kCmdSaveResult);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(u"could not be written"), std::u16string::npos);
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
    // An empty name asks for one.
    answer.clear();
    host.commands.Execute(kCmdSaveResultAsDocument);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], kMsgNoFileName);

    SetResultNamePromptHook({});
    SetMessageSink(nullptr);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace velloc

// main: the widget tests' own (widget_test_support.cpp), with the QApplication.
