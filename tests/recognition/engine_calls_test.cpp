// The engine library through its C calls: starting and its failures, images, recognition of rendered
// text, fields, the page angle, the bilevel picture, code conversion and the version.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "code_page.h"
#include "kv_engine.h"
#include "text_image.h"

namespace velloc {
namespace {

using test::EngineConfigFile;
using test::EngineDataDir;
using test::RenderText;

// Starts an engine for one language from the test data folder and configuration file. On failure
// KV_StartOCR leaves the handle null, as EngineStart checks, so tests assert the handle before
// using it.
struct Engine {
    KV_HANDLE handle = nullptr;
    explicit Engine(int language) {
        KV_StartOCR(&handle, EngineDataDir().c_str(), EngineConfigFile().c_str(), language, 3);
    }
    // Closes through the handle's address; this runs even when starting failed.
    ~Engine() { KV_CloseOCR(&handle); }
};

// Allocates a width x height engine image filled with fill, 255 by default. The pointer stays null
// when the size is refused.
struct Image {
    KV_Image* image = nullptr;
    Image(int w, int h, int fill = 255) { KV_allocImage(0, &image, w, h, fill); }
    ~Image() { KV_freeImage(0, &image); }
};

// An engine image holding a rendered grey picture.
void Fill(KV_Image* out, const RasterImage& picture) {
    // Engine rows are top first, and RasterImage rows bottom first, so picture row y comes from
    // stored row Height() - 1 - y. One byte is copied per pixel, so the picture must be 8-bit and
    // at least as large as out.
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x)
            out->rows[y][x] = picture.Row(picture.Height() - 1 - y)[x];
}

std::string LastError(KV_HANDLE handle, int& code) {
    // The buffer is preset, so the returned string reads sensibly even if the engine writes
    // nothing. A null handle reads errors from calls made without an engine, such as starting and
    // allocating.
    char buffer[512] = "unknown error.";
    code = KV_GetLastErr(handle, buffer, sizeof buffer);
    return buffer;
}

// Joins the field texts, each followed by "|". Fields with a null text are skipped, so two fields
// give "A|B|".
std::string Texts(const BField* head) {
    std::string all;
    for (; head; head = head->next)
        if (head->text) all += std::string(head->text) + "|";
    return all;
}

TEST(EngineStart, FailuresGiveACodeAndAMessageNamingTheCause) {
    const std::string dir = testing::TempDir() + "kv_start";
    std::filesystem::create_directories(dir);
    const std::string badData = dir + "/bad.cfg";
    // The trained data "xyz" does not exist, so starting fails on data even though the file itself
    // parses.
    std::ofstream(badData) << "[1]\ntesseract = xyz\ncodepage = ascii\n";
    struct Case {
        std::string data, config;
        int language, code;
        std::string inMessage;
    };
    // Each case is a missing data folder, a missing configuration file, language 4, which the
    // configuration lacks, or a configuration naming absent data. Each needs its error code, and
    // its message must quote the cause.
    const Case cases[] = {
        {dir + "/missing", EngineConfigFile(), 1, KV_ERR_DATA, dir + "/missing"},
        {EngineDataDir(), dir + "/none.cfg", 1, KV_ERR_CONFIG, dir + "/none.cfg"},
        {EngineDataDir(), EngineConfigFile(), 4, KV_ERR_LANGUAGE, "language 4"},
        {EngineDataDir(), badData, 1, KV_ERR_DATA, "xyz.traineddata"},
    };
    for (const Case& c : cases) {
        // The handle is preset to a non-null value, its own address, so the check below proves a
        // failed start sets it to null.
        KV_HANDLE handle = reinterpret_cast<KV_HANDLE>(&handle);
        EXPECT_EQ(KV_StartOCR(&handle, c.data.c_str(), c.config.c_str(), c.language, 3), 0);
        EXPECT_EQ(handle, nullptr);
        int code = 0;
        const std::string message = LastError(nullptr, code);
        EXPECT_EQ(code, c.code) << message;
        EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
    }
}

TEST(EngineImage, AllocationFillsRowsAndRefusesImpossibleSizes) {
    for (int fill : {0, 255}) {
        Image img(13, 5, fill);
        ASSERT_NE(img.image, nullptr);
        EXPECT_EQ(img.image->width, 13);
        EXPECT_EQ(img.image->height, 5);
        // right and bottom are inclusive last indices, so a width of 13 gives right 12.
        EXPECT_EQ(img.image->right, 12);
        EXPECT_EQ(img.image->bottom, 4);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(img.image->rows[y][x], fill);
    }
    // A zero width, a negative height and a width of 40000 are each refused with
    // KV_ERR_IMAGE_SIZE.
    for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {40000, 5}}) {
        Image img(w, h);
        EXPECT_EQ(img.image, nullptr);
        int code = 0;
        LastError(nullptr, code);
        EXPECT_EQ(code, KV_ERR_IMAGE_SIZE);
    }
}

TEST(EngineRecognition, RefusesMissingAndTooSmallImages) {
    Engine engine(KV_LANG_ENGLISH);
    ASSERT_NE(engine.handle, nullptr);
    BField* head = nullptr;
    // A null image fails with KV_ERR_IMAGE.
    EXPECT_EQ(KV_DoImageOCR(engine.handle, nullptr, &head), 0);
    int code = 0;
    LastError(engine.handle, code);
    EXPECT_EQ(code, KV_ERR_IMAGE);
    Image tiny(2, 40);
    // A 2 x 40 image is refused as too small, its message quotes the size, and the field list
    // stays null.
    EXPECT_EQ(KV_DoLineOCR(engine.handle, tiny.image, &head, nullptr, 0), 0);
    EXPECT_NE(LastError(engine.handle, code).find("2 x 40"), std::string::npos);
    EXPECT_EQ(code, KV_ERR_IMAGE_SIZE);
    EXPECT_EQ(head, nullptr);
    // A null handle makes recognition fail too.
    EXPECT_EQ(KV_DoImageOCR(nullptr, tiny.image, &head), 0);
}

TEST(EngineRecognition, CutsALineAtAWideGapAndPacksTheBilevelPicture) {
    // "TOTAL" at x 900 stands far right of "INVOICE NUMBER" on the same line, so the gap cuts that
    // line into two fields.
    const RasterImage page =
        RenderText({{"INVOICE NUMBER", 40, 40}, {"TOTAL", 900, 40}, {"HELLO WORLD", 40, 160}}, 1200, 260);
    Engine engine(KV_LANG_ENGLISH);
    Image img(1200, 260);
    ASSERT_NE(img.image, nullptr);
    Fill(img.image, page);
    BField* head = nullptr;
    // Recognition returns non-zero on success. Besides the field list, it leaves the image holding
    // the packed bilevel picture that the bit checks below read.
    ASSERT_NE(KV_DoImageOCR(engine.handle, img.image, &head), 0);
    EXPECT_EQ(Texts(head), "INVOICE NUMBER|TOTAL|HELLO WORLD|");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->angle, 0.0f);
    // The second field lies right of the wide gap, inside the drawn words.
    ASSERT_NE(head->next, nullptr);
    // The cut falls in the gap: the first field ends before 900, and the second starts at or after
    // 890.
    EXPECT_GE(head->next->left, 890);
    EXPECT_LT(head->right, 900);
    // Ink bits where the print is, none in the blank band between the lines.
    const auto bit = [&](int x, int y) { return (img.image->rows[y][x / 8] >> (7 - x % 8)) & 1; };
    int inkInFirstField = 0, inkInGap = 0;
    for (int y = head->top; y <= head->bottom; ++y)
        for (int x = head->left; x <= head->right; ++x)
            inkInFirstField += bit(x, y);
    // Rows 70 to 139 lie between the first line (y 40) and the second (y 160).
    for (int y = 70; y < 140; ++y)
        for (int x = 0; x < 1200; ++x)
            inkInGap += bit(x, y);
    EXPECT_GT(inkInFirstField, 500);
    EXPECT_EQ(inkInGap, 0);
    KV_freeBField(engine.handle, head, 0);
}

TEST(EngineRecognition, EnlargedSmallPrintComesBackInTheImagesCoordinates) {
    const std::string dir = testing::TempDir() + "kv_enlarge";
    std::filesystem::create_directories(dir);
    const std::string config = dir + "/enlarge.cfg";
    // The page is 100 pixels tall, which is below enlarge_below = 500, so this configuration has
    // the engine enlarge it before reading.
    std::ofstream(config) << "[1]\ntesseract = eng\ncodepage = ascii\nenlarge_below = 500\n";
    const RasterImage page = RenderText({{"SMALL PRINT HERE", 40, 40}, {"TOTAL", 700, 40}}, 900, 100);
    std::vector<std::array<int, 4>> boxes[2];
    std::string texts[2];
    // Pass 0 uses the normal configuration and pass 1 the enlarging one, both on the same page.
    for (int enlarged = 0; enlarged < 2; ++enlarged) {
        KV_HANDLE handle = nullptr;
        ASSERT_NE(KV_StartOCR(&handle, EngineDataDir().c_str(),
                              enlarged ? config.c_str() : EngineConfigFile().c_str(), 1, 3),
                  0);
        Image img(900, 100);
        Fill(img.image, page);
        BField* head = nullptr;
        ASSERT_NE(KV_DoImageOCR(handle, img.image, &head), 0);
        texts[enlarged] = Texts(head);
        for (const BField* f = head; f; f = f->next)
            boxes[enlarged].push_back({f->left, f->top, f->right, f->bottom});
        // The bilevel picture is packed at the image's own size and holds the print.
        int ink = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 900; ++x)
                ink += (img.image->rows[y][x / 8] >> (7 - x % 8)) & 1;
        EXPECT_GT(ink, 300);
        KV_freeBField(handle, head, 0);
        KV_CloseOCR(&handle);
    }
    EXPECT_EQ(texts[0], "SMALL PRINT HERE|TOTAL|");
    EXPECT_EQ(texts[1], texts[0]);
    ASSERT_EQ(boxes[1].size(), boxes[0].size());
    for (size_t i = 0; i < boxes[0].size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(boxes[1][i][k], boxes[0][i][k], 2) << "field " << i << " side " << k;
}

TEST(EngineRecognition, ReportsTheAngleThatLevelsATurnedPage) {
    RasterImage page = RenderText({{"THE QUICK BROWN FOX JUMPS", 60, 100},
                                   {"OVER THE LAZY DOG AGAIN", 60, 200},
                                   {"AND AGAIN UNTIL THE END", 60, 300},
                                   {"OF THE SHORT TEST PAGE", 60, 400}},
                                  1100, 560);
    for (float turn : {4.0f, -3.0f}) {
        RasterImage turned = page;
        // The corners that rotation uncovers are filled white, so they read as paper and not ink.
        turned.SetBackgroundIndex(255);
        turned.SetBackgroundColor(Rgb{255, 255, 255});
        ASSERT_TRUE(turned.RotateByAngle(turn, true, true)) << turned.LastError();
        Engine engine(KV_LANG_ENGLISH);
        Image img(1100, 560);
        Fill(img.image, turned);
        BField* head = nullptr;
        ASSERT_NE(KV_DoImageOCR(engine.handle, img.image, &head), 0);
        ASSERT_NE(head, nullptr);
        // The reported angle is the turn's negative, within 0.3 degrees: a page turned by 4 is
        // reported near -4.
        EXPECT_NEAR(head->angle, -turn, 0.3f) << "turned by " << turn;
        EXPECT_NE(Texts(head).find("LAZY DOG"), std::string::npos) << Texts(head);
        KV_freeBField(engine.handle, head, 0);
    }
}

TEST(EngineCodeConvert, OnlyChineseUnderDirectionTwoBecomesTraditional) {
    const std::string simplified = WideToNarrow(u"\u7b80\u4f53\u5b57", kCodePageChinese);  // 简体字
    const std::string traditional = WideToNarrow(u"\u7c21\u9ad4\u5b57", kCodePageTraditional);
    Engine chinese(KV_LANG_CHINESE);
    Engine english(KV_LANG_ENGLISH);
    struct Case {
        KV_HANDLE handle;
        int direction;
        std::string expected;
    };
    // Only the Chinese engine under direction 2 converts to BIG5. Direction 1, or the English
    // engine, leaves the GBK text unchanged.
    const Case cases[] = {
        {chinese.handle, 2, traditional},
        {chinese.handle, 1, simplified},
        {english.handle, 2, simplified},
    };
    for (const Case& c : cases) {
        std::string text = simplified;
        // Converts in place and returns non-zero even when nothing changes.
        EXPECT_NE(KV_CodeConvert(c.handle, text.data(), c.direction), 0);
        // Reading up to the first terminator keeps the comparison to the converted text, since
        // conversion can shorten it within its buffer.
        EXPECT_EQ(std::string(text.c_str()), c.expected) << c.direction;
    }
}

TEST(EngineCodeConvert, TextReadAsTraditionalKeepsItsWords) {
    // 了解 is a Traditional word too: text read from Traditional print is only brought to the forms BIG5
    // holds, while Simplified text takes Taiwan's word (瞭解).
    const std::string read = WideToNarrow(u"了解为", kCodePageChinese);
    const std::string kept = WideToNarrow(u"了解為", kCodePageTraditional);
    const std::string changed = WideToNarrow(u"瞭解為", kCodePageTraditional);
    // The two engines differ only in the script switch set below: 2 for Traditional print, 1 for
    // Simplified.
    Engine traditional(KV_LANG_CHINESE), simplified(KV_LANG_CHINESE);
    ASSERT_NE(KV_SetSwitch(traditional.handle, KV_SWITCH_CHINESE_SCRIPT, 2), 0);
    ASSERT_NE(KV_SetSwitch(simplified.handle, KV_SWITCH_CHINESE_SCRIPT, 1), 0);
    std::string text = read;
    ASSERT_NE(KV_CodeConvert(traditional.handle, text.data(), 2), 0);
    EXPECT_EQ(std::string(text.c_str()), kept);
    text = read;
    ASSERT_NE(KV_CodeConvert(simplified.handle, text.data(), 2), 0);
    EXPECT_EQ(std::string(text.c_str()), changed);
}

TEST(EngineVersion, NamesTheEngineAndTheRecogniser) {
    char buffer[256] = {};
    // Writes the version and returns non-zero.
    ASSERT_NE(KV_GetVersionString(buffer, sizeof buffer), 0);
    EXPECT_NE(std::string(buffer).find("Tesseract 5."), std::string::npos) << buffer;
    char small[8];
    ASSERT_NE(KV_GetVersionString(small, sizeof small), 0);
    // An 8-byte buffer receives 7 characters and the terminator, so a longer version is cut short.
    EXPECT_EQ(std::string(small).size(), 7u);
}

}  // namespace
}  // namespace velloc
