// Recognising a batch of image files into the result map, and the texts stored for failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "batch_recognition.h"
#include "code_page.h"
#include "config_file.h"
#include "program_files.h"
#include "recognition_failure.h"
#include "recognizer.h"
#include "text_image.h"

namespace velloc {
namespace {

TEST(FailureText, AddsTheEngineReasonOnlyForANonZeroCode) {
    struct Case {
        std::u16string message;
        int code;
        std::u16string expected;
    };
    // A zero code gives the prefix alone and drops the message. Any other code, negative ones
    // included, appends the message (even an empty one) and then the code, on lines joined by
    // \r\n.
    const Case cases[] = {
        {u"whatever", 0, u"Recognition failed."},
        {u"the trained data x is missing", 1,
         u"Recognition failed.\r\nOcr error infomation: the trained data x is missing\r\nError code: 1"},
        {u"", -7, u"Recognition failed.\r\nOcr error infomation: \r\nError code: -7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureText(u"Recognition failed.", c.message, c.code), c.expected);
}

class BatchRecognition : public testing::Test {
  protected:
    // Each test gets two PNGs, one line of text in a 700 × 140 image and a blank 300 × 200 image,
    // plus the engine's DataPath and ConfigPath settings.
    void SetUp() override {
        dir_ = testing::TempDir() + "velloc_batch/";
        std::filesystem::create_directories(dir_);
        RasterImage text = test::RenderText({{"FIRST PAGE TEXT", 40, 40}}, 700, 140);
        ASSERT_TRUE(text.Save(dir_ + "text.png", kFormatPng)) << text.LastError();
        RasterImage blank = test::RenderText({}, 300, 200);
        ASSERT_TRUE(blank.Save(dir_ + "blank.png", kFormatPng)) << blank.LastError();
        config_.SetString(u"DataPath", u"ocr/data", cfg::kOcrIdentify);
        config_.SetString(u"ConfigPath", u"ocr/config/", cfg::kOcrIdentify);
    }
    std::u16string Path(const char* name) const { return FromUtf8(dir_ + name); }

    std::string dir_;
    ConfigFile config_;
    const std::u16string failure_ = u"Recognition failed.";
};

TEST_F(BatchRecognition, StoresTextOrTheFailureForEveryPageAndResetsTheExportMode) {
    Recognizer recognizer(config_, FromUtf8(test::ProgramDir()));
    // Results start with an older entry for text.png, which gets replaced, and an unrelated entry,
    // which must survive.
    ResultMap results{{Path("text.png"), u"older text"}, {u"/elsewhere.png", u"kept"}};
    int exportMode = 2;
    // Three pages: one with text, one blank and one that does not exist.
    BatchRequest request{{Path("text.png"), Path("blank.png"), Path("missing.png")}, 1, failure_, u""};
    RecognizeBatch(recognizer, request, results, exportMode);
    // The export mode is reset to 0, whatever it was before.
    EXPECT_EQ(exportMode, 0);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[Path("text.png")], u"FIRST PAGE TEXT\r\n");
    EXPECT_EQ(results[Path("blank.png")], failure_);  // no text: the failure text alone
    const std::u16string missing = results[Path("missing.png")];
    // A file that cannot be read gives the failure text, then the engine's reason and error code
    // 5.
    EXPECT_EQ(missing.rfind(failure_ + u"\r\nOcr error infomation: ", 0), 0u) << ToUtf8(missing);
    EXPECT_NE(missing.find(u"\r\nError code: 5"), std::u16string::npos) << ToUtf8(missing);
    EXPECT_EQ(results[u"/elsewhere.png"], u"kept");
}

TEST_F(BatchRecognition, AStopBeforeAPageEndsTheBatchThereAndKeepsThePagesDone) {
    Recognizer recognizer(config_, FromUtf8(test::ProgramDir()));
    const std::vector<std::u16string> paths{Path("text.png"), Path("blank.png"), Path("text.png"),
                                            Path("missing.png")};
    for (size_t stopAt : {size_t{0}, size_t{1}, size_t{2}}) {
        ResultMap results;
        int exportMode = 0;
        size_t asked = 0;
        // The stop callback is asked before each page and answers stop on its (stopAt + 1)th call,
        // so stopAt pages are done.
        const size_t done = RecognizeBatch(recognizer, {paths, 1, failure_, u""}, results, exportMode,
                                           [&] { return asked++ == stopAt; });
        EXPECT_EQ(done, stopAt);
        EXPECT_EQ(asked, stopAt + 1);  // asked before every page, and nothing after the stop
        // text.png comes again as the third page and overwrites its own entry, so at most two keys
        // appear: stopAt 1 gives text.png, and stopAt 2 adds blank.png.
        EXPECT_EQ(results.size(), std::min<size_t>(stopAt, 2));  // text.png twice is one entry
        if (stopAt >= 1) {
            EXPECT_EQ(results[Path("text.png")], u"FIRST PAGE TEXT\r\n");
        }
        EXPECT_EQ(results.count(Path("missing.png")), 0u);
    }
}

TEST_F(BatchRecognition, AnEngineThatDoesNotStartGivesItsReasonAndAnEmptyBatchChangesNothing) {
    // A data folder that does not exist keeps the engine from starting.
    config_.SetString(u"DataPath", u"no/such/folder", cfg::kOcrIdentify);
    Recognizer recognizer(config_, FromUtf8(test::ProgramDir()));
    ResultMap results;
    int exportMode = 0;
    // With no pages, nothing is recognised and no entry is added.
    RecognizeBatch(recognizer, {{}, 1, failure_, u""}, results, exportMode);
    EXPECT_TRUE(results.empty());
    RecognizeBatch(recognizer, {{Path("text.png")}, 1, failure_, u""}, results, exportMode);
    const std::u16string text = results[Path("text.png")];
    // The page then carries the engine's reason, which names the folder, with code 1.
    EXPECT_NE(text.find(u"Ocr error infomation: the engine data folder"), std::u16string::npos)
        << ToUtf8(text);
    EXPECT_NE(text.find(u"no/such/folder does not exist\r\nError code: 1"), std::u16string::npos)
        << ToUtf8(text);
}

}  // namespace
}  // namespace velloc
