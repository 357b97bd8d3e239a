// The recognizer's rules: starting the engine, code pages, building text, failures and the fatal path.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "code_page.h"
#include "config_file.h"
#include "program_files.h"
#include "recognition_language.h"
#include "recognizer.h"
#include "text_image.h"

namespace velloc {
namespace {

// A configuration whose engine folders are the ones the build installs.
struct EngineConfigFixture {
    ConfigFile config;
    explicit EngineConfigFixture(const std::u16string& configPath = u"ocr/config/",
                                 const std::u16string& dataPath = u"ocr/data") {
        config.SetString(u"DataPath", dataPath, cfg::kOcrIdentify);
        config.SetString(u"ConfigPath", configPath, cfg::kOcrIdentify);
    }
};

std::u16string ProgramFolder16() {
    return FromUtf8(test::ProgramDir());
}

// ---- a recording stand-in for the engine's start and close ----
struct StartRecord {
    std::string data, config;
    int language = 0, mode = 0, switchWhich = 0, switchValue = 0, closes = 0;
    bool fail = false;
} record;
KV_Engine* const kFakeHandle = reinterpret_cast<KV_Engine*>(0x1000);

int FakeStart(KV_HANDLE* handle, const char* data, const char* config, int language, int mode) {
    record.data = data;
    record.config = config;
    record.language = language;
    record.mode = mode;
    *handle = record.fail ? nullptr : kFakeHandle;
    return record.fail ? 0 : 1;
}
int FakeSwitch(KV_HANDLE, int which, int value) {
    record.switchWhich = which;
    record.switchValue = value;
    return 1;
}
int FakeClose(KV_HANDLE* handle) {
    ++record.closes;
    *handle = nullptr;
    return 1;
}

// Each pass uses the fake engine, so the recorded arguments are exactly what Start handed over; a
// real engine is never loaded.
TEST(RecognizerStart, HandsTheEngineItsFoldersBelowTheProgramFolder) {
    EngineApi api;
    api.startOcr = FakeStart;
    api.setSwitch = FakeSwitch;
    api.closeOcr = FakeClose;
    // The config folder is given with and without its trailing slash, and both must join to the
    // same configuration file path below the program folder.
    for (const std::u16string configPath : {u"ocr/config/", u"ocr/config"}) {
        // Resetting the record keeps the close count and the fail flag of one pass out of the
        // next.
        record = {};
        EngineConfigFixture fixture(configPath);
        {
            Recognizer recognizer(fixture.config, u"/opt/velloc/", api);
            ASSERT_TRUE(recognizer.Start(6));
            EXPECT_EQ(record.data, "/opt/velloc/ocr/data");
            EXPECT_EQ(record.config, "/opt/velloc/ocr/config/Quillo_pc.cfg");
            EXPECT_EQ(record.language, 6);
            EXPECT_EQ(record.mode, 3);
            EXPECT_EQ(record.switchWhich, 11);
            EXPECT_EQ(record.switchValue, 31);
            // Starting again closes the open handle first.
            ASSERT_TRUE(recognizer.Start(1));
            EXPECT_EQ(record.closes, 1);
            // A failed start still closes the handle opened by the previous start first, which is
            // why the close count reaches 2 while Handle() ends null.
            record.fail = true;
            EXPECT_FALSE(recognizer.Start(2));
            EXPECT_EQ(recognizer.Handle(), nullptr);
            EXPECT_EQ(record.closes, 2);
        }
    }
}

TEST(RecognizerStart, AsksForTraditionalPrintWhenChineseIsConvertedToTraditional) {
    EngineApi api;
    api.startOcr = FakeStart;
    api.setSwitch = FakeSwitch;
    api.closeOcr = FakeClose;
    EngineConfigFixture fixture(u"ocr/config/");
    // A fresh recognizer per pass means the traditional flag of one pass cannot leak into the
    // next.
    for (const bool traditional : {false, true}) {
        record = {};
        Recognizer recognizer(fixture.config, u"/opt/velloc/", api);
        recognizer.SetTraditionalInterface(traditional);
        recognizer.SetLanguage(kLanguageChinese);
        ASSERT_TRUE(recognizer.Start(kLanguageChinese));
        // Only the script switch tells the two passes apart: 2 when Chinese is converted to
        // Traditional, 1 otherwise.
        EXPECT_EQ(record.switchWhich, KV_SWITCH_CHINESE_SCRIPT) << traditional;
        EXPECT_EQ(record.switchValue, traditional ? 2 : 1);
        // Other languages are not told a script.
        recognizer.SetLanguage(kLanguageJapanese);
        ASSERT_TRUE(recognizer.Start(kLanguageJapanese));
        EXPECT_EQ(record.switchWhich, 11);
    }
}

TEST(RecognizerSetLanguage, ChoosesTheCodePageAndDirection) {
    struct Case {
        bool traditional;
        std::vector<int> languages;
        unsigned codePage;
        int direction;
    };
    // Each case gives the interface flag, the languages set in order, then the code page and
    // direction expected after the last one. No language keeps the defaults 936 and 1. Language 1
    // after 6 keeps 932, and after 3 keeps 1252. With the Traditional interface the direction is 2
    // in every case, even when the code page comes from language 3 or 6.
    const Case cases[] = {
        {false, {}, 936, 1},
        {false, {1}, 936, 1},
        {false, {2}, 936, 1},
        {true, {2}, 950, 2},
        {false, {6}, 932, 1},
        {false, {3}, 1252, 1},
        {false, {6, 1}, 932, 1},  // English keeps the code
                                  // page it finds
        {true, {3, 1}, 1252, 2},
        {true, {2, 6}, 932, 2},
    };
    EngineConfigFixture fixture;
    for (const Case& c : cases) {
        // This recognizer gets no engine table, so only the language bookkeeping runs here;
        // nothing is started.
        Recognizer recognizer(fixture.config, ProgramFolder16());
        recognizer.SetTraditionalInterface(c.traditional);
        for (int language : c.languages)
            recognizer.SetLanguage(language);
        EXPECT_EQ(recognizer.CodePage(), c.codePage);
        EXPECT_EQ(recognizer.Direction(), c.direction);
        if (!c.languages.empty()) {
            EXPECT_EQ(recognizer.Language(), c.languages.back());
        }
    }
    // The interface language comes from the configuration when the recognizer is made.
    fixture.config.SetString(u"language", u"CHT", cfg::kNormal);
    Recognizer traditional(fixture.config, ProgramFolder16());
    traditional.SetLanguage(2);
    EXPECT_EQ(traditional.CodePage(), 950u);
    // Traditional asked for under another interface language, and no longer asked for.
    Recognizer asked(fixture.config, ProgramFolder16());
    asked.SetTraditionalInterface(false);
    asked.SetTraditionalRequested(true);
    asked.SetLanguage(2);
    EXPECT_EQ(asked.CodePage(), 950u);
    EXPECT_EQ(asked.Direction(), 2);
    asked.SetTraditionalRequested(false);
    asked.SetLanguage(2);
    EXPECT_EQ(asked.CodePage(), 936u);
    EXPECT_EQ(asked.Direction(), 1);
}

// ---- a stand-in recognition that returns fixed GBK fields ----
std::vector<std::string> fakeTexts;
// Builds the result list in fakeTexts order, appending through a pointer to the last next link.
// The entry "<null>" makes a field whose text is null. The page image is never read.
int FakeImageOcr(KV_HANDLE, KV_Image*, BField** head) {
    BField** tail = head;
    for (const std::string& t : fakeTexts) {
        auto* f = new BField{};
        f->text = t == "<null>" ? nullptr : strdup(t.c_str());
        *tail = f;
        tail = &f->next;
    }
    return 1;
}
// Releases what FakeImageOcr made: each text with free to match strdup, each field with delete,
// walking next links until null.
int FakeFree(KV_HANDLE, BField* head, int) {
    while (head) {
        BField* next = head->next;
        free(head->text);
        delete head;
        head = next;
    }
    return 1;
}

TEST(RecognizerGetText, ConvertsChineseForATraditionalInterfaceOnlyOnce) {
    EngineApi api;
    api.doImageOcr = FakeImageOcr;
    api.freeBField = FakeFree;
    // Under a Traditional interface the engine reads Traditional print: 體 as it is, and a Simplified
    // character it may still give (简) is converted.
    fakeTexts = {WideToNarrow(u"\u7b80\u9ad4\u5b57", kCodePageChinese), "<null>", "A1"};
    EngineConfigFixture fixture;
    Recognizer recognizer(fixture.config, ProgramFolder16(), api);
    recognizer.SetTraditionalInterface(true);
    recognizer.SetLanguage(2);
    ASSERT_TRUE(recognizer.Start(2));
    // An 8 by 8 page is enough because the fake recognition ignores the pixels.
    RasterImage page(8, 8, 8, kFormatBmp);
    ASSERT_TRUE(recognizer.RecognizePage(page));
    // Only the first character changes to its Traditional form. The null-text field adds nothing,
    // and each remaining field ends in CRLF.
    const std::u16string expected = u"\u7c21\u9ad4\u5b57\r\nA1\r\n";
    EXPECT_EQ(recognizer.GetText(), expected);
    // The fields now hold Traditional text in BIG5; a second call must not convert it again.
    EXPECT_EQ(std::string(recognizer.Results()->text),
              WideToNarrow(u"\u7c21\u9ad4\u5b57", kCodePageTraditional));
    // Repeating GetText must give the same text although the stored field text changed encoding on
    // the first call.
    EXPECT_EQ(recognizer.GetText(), expected);

    // Without a Traditional interface the text stays Simplified in GBK.
    recognizer.SetTraditionalInterface(false);
    recognizer.SetLanguage(2);
    // Recognising again rebuilds the fields from fakeTexts, so this text is the unconverted GBK
    // line, not the converted fields from before.
    ASSERT_TRUE(recognizer.RecognizePage(page));
    EXPECT_EQ(recognizer.GetText(), u"\u7b80\u9ad4\u5b57\r\nA1\r\n");
}

// No engine table is passed, so this test runs the real recognition on rendered text.
TEST(RecognizerRect, RecognisesTheRectangleOfAColourImage) {
    EngineConfigFixture fixture(u"ocr/config");
    Recognizer recognizer(fixture.config, ProgramFolder16());
    recognizer.SetLanguage(1);
    ASSERT_TRUE(recognizer.Start(1));
    // "LEFT WORDS" starts at x 20 and "RIGHT SIDE" at x 620 on a 960 by 120 grey image.
    const RasterImage grey = test::RenderText({{"LEFT WORDS", 20, 30}, {"RIGHT SIDE", 620, 30}}, 960, 120);
    RasterImage colour(960, 120, 24, kFormatBmp);
    // Each grey value is copied into all three channels of a 24-bit image, so the recognizer has
    // to reduce the colour image itself.
    for (uint32_t y = 0; y < 120; ++y)
        for (uint32_t x = 0; x < 960; ++x) {
            const uint8_t v = grey.Row(y)[x];
            colour.SetPixelColor(x, y, Rgb{v, v, v});
        }
    std::u16string text;
    ASSERT_TRUE(recognizer.RecognizeRect(colour, {600, -50, 5000, 120}, text));
    EXPECT_EQ(colour.Bpp(), 8u);
    EXPECT_EQ(text, u"RIGHT SIDE\r\n");
    EXPECT_EQ(recognizer.EngineImage()->width, 360);

    // A rectangle starting at x 960, the image width, keeps no pixel after clipping. It fails with
    // KV_ERR_IMAGE_SIZE and leaves the output text empty.
    ASSERT_FALSE(recognizer.RecognizeRect(colour, {960, 0, 1200, 50}, text));
    EXPECT_TRUE(text.empty());
    std::string message;
    int code = 0;
    recognizer.GetLastError(message, code);
    EXPECT_EQ(code, KV_ERR_IMAGE_SIZE);
    EXPECT_NE(message.find("holds no pixel"), std::string::npos) << message;
}

TEST(RecognizerPage, KeepsTheGivenImageTurnedLevelInThePageCopy) {
    EngineConfigFixture fixture;
    Recognizer recognizer(fixture.config, ProgramFolder16());
    RasterImage page = test::RenderText({{"THE QUICK BROWN FOX JUMPS", 60, 100},
                                         {"OVER THE LAZY DOG AGAIN", 60, 200},
                                         {"AND AGAIN UNTIL THE END", 60, 300}},
                                        1000, 420);
    page.SetBackgroundIndex(255);
    ASSERT_TRUE(page.RotateByAngle(-4.0f, true, true));
    // Not started: the recognizer says so itself.
    EXPECT_FALSE(recognizer.RecognizePage(page));
    std::string message;
    int code = 0;
    recognizer.GetLastError(message, code);
    EXPECT_EQ(code, KV_ERR_HANDLE);
    EXPECT_EQ(message, "the engine is not started");

    recognizer.SetLanguage(1);
    ASSERT_TRUE(recognizer.Start(1));
    ASSERT_TRUE(recognizer.RecognizePage(page));
    EXPECT_NEAR(recognizer.Results()->angle, 4.0f, 0.3f);
    // Turned by the angle, the copy grows to hold the whole turned page.
    EXPECT_GT(recognizer.PageCopy().Width(), page.Width());
    EXPECT_NE(recognizer.GetText().find(u"LAZY DOG"), std::u16string::npos);
}

// Stands in for an engine that throws from recognition, to drive the fatal path.
int ThrowingImageOcr(KV_HANDLE, KV_Image*, BField**) {
    throw std::runtime_error("engine fault");
}

TEST(RecognizerDeathTest, AnExceptionFromTheEngineEndsTheProcessWithMinusOne) {
    // The threadsafe style re-runs the test binary to execute the statement in the child, so the
    // recognizer is set up again there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EngineApi api;
    api.doImageOcr = ThrowingImageOcr;
    EngineConfigFixture fixture;
    Recognizer recognizer(fixture.config, ProgramFolder16(), api);
    // The image path is the first line of the fatal message the child must print.
    recognizer.SetImagePath(u"/photos/page1.jpg");
    RasterImage page(16, 16, 8, kFormatBmp);
    // Exit code 255 is the low byte of an exit status of -1. The expected text is a regular
    // expression matched against the child's stderr, so each dot in the path matches any
    // character.
    EXPECT_EXIT(
        {
            recognizer.Start(1);
            recognizer.RecognizePage(page);
        },
        testing::ExitedWithCode(255),
        "/photos/page1.jpg\r\nThe breakdown of OCR engine! Click ok button to exit process!");
}

}  // namespace
}  // namespace velloc
