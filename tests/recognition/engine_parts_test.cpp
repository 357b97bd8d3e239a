// The engine's workings: its configuration file, the narrow encodings of results, the conversion to
// Traditional Chinese and the cutting of lines into fields.
#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <cmath>

#include "code_page.h"
#include "engine_config.h"
#include "engine_fields.h"
#include "engine_image.h"
#include "engine_page.h"
#include "engine_text.h"

namespace velloc::kv {
namespace {

TEST(EngineConfig, ReadsLanguagesWithTheirDataEncodingAndVariables) {
    EngineConfig config;
    std::string error;
    ASSERT_TRUE(config.Parse(
        "# comment\n\n[2]\nname = Chinese\ntesseract = chi_sim+chi_tra\ncodepage = 936\n"
        "set.textord_heavy_nr = 1\ntraditional = chi_tra\ntraditional_enlarge_below = 28\n"
        "traditional_layout = column\n[6]\r\ntesseract=jpn\r\ncodepage=932\r\nenlarge_below = 30\r\n"
        "layout = column\r\n",
        error))
        << error;
    const LanguageSetup* zh = config.Find(2);
    ASSERT_NE(zh, nullptr);
    EXPECT_EQ(zh->tesseract, "chi_sim+chi_tra");
    EXPECT_EQ(zh->encoding, TextEncoding::Gbk);
    ASSERT_EQ(zh->variables.size(), 1u);
    EXPECT_EQ(zh->variables[0].first, "textord_heavy_nr");
    EXPECT_EQ(zh->variables[0].second, "1");
    ASSERT_NE(config.Find(6), nullptr);
    EXPECT_EQ(config.Find(6)->encoding, TextEncoding::ShiftJis);
    EXPECT_EQ(config.Find(6)->enlargeBelow, 30);
    EXPECT_EQ(zh->enlargeBelow, 0);
    EXPECT_EQ(config.Find(1), nullptr);
    EXPECT_TRUE(config.Find(6)->singleColumn);
    EXPECT_TRUE(config.Find(6)->traditional.empty());
    // The Traditional setup takes the Traditional data, enlargement and layout, and keeps the rest.
    EXPECT_FALSE(zh->singleColumn);
    const LanguageSetup tw = TraditionalSetup(*zh);
    EXPECT_EQ(tw.tesseract, "chi_tra");
    EXPECT_EQ(tw.enlargeBelow, 28);
    EXPECT_TRUE(tw.singleColumn);
    EXPECT_EQ(tw.encoding, TextEncoding::Gbk);
    EXPECT_EQ(tw.variables, zh->variables);
    EXPECT_TRUE(tw.traditional.empty());
}

TEST(EngineConfig, RefusesMalformedFilesNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"tesseract = eng\n", "line 1: a key before the first section"},
        {"[x]\n", "line 1: a section is a language code in brackets"},
        {"[4294967297]\ntesseract = eng\n",
         "line 1: a section is a language code in brackets"},  // not code 1
        {"[1]\ntesseract = eng\ncodepage = 950\n", "line 3: unknown code page \"950\""},
        {"[1]\nlanguage = eng\n", "line 2: unknown key \"language\""},
        {"[1]\n\ntesseract eng\n", "line 3: expected key = value"},
        {"[3]\nname = Western\n", "language 3 names no trained data"},
        {"[6]\ntesseract = jpn\nenlarge_below = big\n", "line 3: enlarge_below wants a number of pixels"},
        {"[2]\ntesseract = chi_sim\ntraditional_enlarge_below = -1\n",
         "line 3: traditional_enlarge_below wants a number of pixels"},
        {"[2]\ntesseract = chi_sim\ntraditional_layout = rows\n",
         "line 3: traditional_layout is auto or column"},
    };
    for (const Case& c : cases) {
        EngineConfig config;
        std::string error;
        EXPECT_FALSE(config.Parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
    EngineConfig config;
    std::string error;
    EXPECT_FALSE(config.Load("/nonexistent/Quillo_pc.cfg", error));
    EXPECT_NE(error.find("/nonexistent/Quillo_pc.cfg"), std::string::npos);
}

TEST(EncodeResult, WritesEachLanguagesCodePage) {
    struct Case {
        const char* utf8;
        TextEncoding encoding;
        std::string expected;
    };
    const Case cases[] = {
        {"\u201cCaf\u00e9\u201d \u2014 na\u00efve \ufb01le\u2026 it\u2019s", TextEncoding::Ascii,
         "\"Cafe\" - naive file... it's"},
        {"plain ASCII 42", TextEncoding::Ascii, "plain ASCII 42"},
        {"\u4e2d\u6587\u00a0x", TextEncoding::Ascii, "?? x"},
        {"a\u00e7\u00e3o \u201cx\u201d", TextEncoding::Cp1252, "a\xE7\xE3o \x93x\x94"},
        {"\u4e2d\u6587\uff0c", TextEncoding::Gbk, "\xD6\xD0\xCE\xC4\xA3\xAC"},
        {"\u65e5\u672c\u3002", TextEncoding::ShiftJis, "\x93\xFA\x96\x7B\x81\x42"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeResult(c.utf8, c.encoding), c.expected) << c.utf8;
}

TEST(ConvertToTraditional, TurnsGbkSimplifiedIntoBig5TraditionalNeverLonger) {
    struct Case {
        std::u16string simplified;
        std::u16string traditional;
        bool fromTraditional = false;
    };
    const Case cases[] = {
        {u"\u7b80\u4f53\u4e2d\u6587", u"\u7c21\u9ad4\u4e2d\u6587"},  // 简体中文 -> 簡體中文
        {u"\u8fd9\u662f\u4e66 OK", u"\u9019\u662f\u66f8 OK"},        // 这是书 -> 這是書
        {u"\u4e3a\u4ec0\u4e48", u"\u70ba\u4ec0\u9ebc"},  // 为什么 -> 為什麼, the forms BIG5 holds
        {u"", u""},
        // Read from Traditional print: what BIG5 holds stays (了解, 岩), the rest is converted (为).
        {u"了解岩为", u"瞭解巖為"},
        {u"了解岩为", u"了解岩為", true},
    };
    for (const Case& c : cases) {
        std::string text = WideToNarrow(c.simplified, kCodePageChinese);
        const size_t before = text.size();
        std::string error;
        ASSERT_TRUE(ConvertToTraditional(text, error, c.fromTraditional)) << error;
        EXPECT_EQ(text, WideToNarrow(c.traditional, kCodePageTraditional));
        EXPECT_LE(text.size(), before);
    }
}

TEST(FullWidthPunctuation, WidensMarksNextToChineseAndTheirBrackets) {
    const std::pair<const char*, const char*> cases[] = {
        {"习惯 , 本研究", "习惯，本研究"},
        {"你好?", "你好？"},
        {"(1) 六成以上", "（1）六成以上"},
        {"价格 (USD) 10", "价格（USD）10"},
        {"Hello, world (1)", "Hello, world (1)"},
        {"A1, B2: 3", "A1, B2: 3"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(FullWidthPunctuation(in), out) << in;
}

Word W(const char* text, int left, int right, int top = 100, int bottom = 120) {
    return Word{text, left, top, right, bottom};
}

TEST(SplitIntoFields, CutsLinesAtGapsWiderThanOneAndAHalfLineHeights) {
    // Line height 20: a gap of 30 keeps the words together, 31 cuts.
    const auto fields = SplitIntoFields({{W("Name", 0, 80), W("Smith", 110, 200), W("Total", 231, 300)},
                                         {W("\u4e2d\u6587", 0, 40, 130, 150),
                                          W("\u8868\u683c", 45, 85, 130, 150), W("OK", 90, 120, 130, 150)}});
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].utf8, "Name Smith");
    EXPECT_EQ(fields[0].left, 0);
    EXPECT_EQ(fields[0].right, 200);
    EXPECT_EQ(fields[1].utf8, "Total");
    EXPECT_EQ(fields[1].left, 231);
    // No blank between two Chinese words, one between Chinese and Latin.
    EXPECT_EQ(fields[2].utf8, "\u4e2d\u6587\u8868\u683c OK");
    EXPECT_EQ(fields[2].top, 130);
    EXPECT_EQ(fields[2].bottom, 150);
}

TEST(SplitIntoFields, CutsAtRuledLinesAndDropsTheLinesReadAsCharacters) {
    // A table row with vertical rules at x 100 and 200 over rows 80 ... 140; the recogniser read the first
    // as "|" (a word stopping short of the line), the second not at all; a real "l" stands far from both.
    Pix* picture = pixCreate(300, 200, 1);
    ASSERT_NE(picture, nullptr);
    for (int x : {100, 200})
        pixRasterop(picture, x, 80, 2, 61, PIX_SET, nullptr, 0, 0);
    const RuleTest rules = RulesOf(picture, 1);
    const auto fields = SplitIntoFields({{W("Name", 10, 60), W("|", 95, 98, 95, 130), W("Smith", 110, 160),
                                          W("12", 170, 195), W("Co", 210, 240), W("l", 250, 254)}},
                                        rules);
    std::vector<std::string> texts;
    for (const Field& f : fields)
        texts.push_back(f.utf8);
    EXPECT_EQ(texts, (std::vector<std::string>{"Name", "Smith 12", "Co l"}));
    // Without the picture the "|" is a word like any other.
    const auto plain = SplitIntoFields({{W("Name", 10, 60), W("|", 70, 73, 95, 130), W("Smith", 80, 130)}});
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0].utf8, "Name | Smith");
    pixDestroy(&picture);
}

TEST(SplitIntoFields, CutsAtARuleThatReachesOnlyThePaddingAroundTheLine) {
    // A header row just taller than its text, under a cell merged across the rule: the rule stands over
    // rows 96 ... 124 only, the line's text over 100 ... 120.
    Pix* picture = pixCreate(300, 200, 1);
    ASSERT_NE(picture, nullptr);
    pixRasterop(picture, 150, 96, 2, 29, PIX_SET, nullptr, 0, 0);
    // Further down, a capital "I" of the text, its ink a pixel taller than the line's words on both sides.
    pixRasterop(picture, 120, 148, 3, 25, PIX_SET, nullptr, 0, 0);
    const auto fields = SplitIntoFields(
        {{W("Berth", 20, 80), W("Arrive", 170, 240)},
         {W("AND", 70, 110, 150, 170), W("I", 120, 123, 150, 170), W("WENT", 133, 190, 150, 170)}},
        RulesOf(picture, 1));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].utf8, "Berth");
    EXPECT_EQ(fields[1].utf8, "Arrive");
    EXPECT_EQ(fields[2].utf8, "AND I WENT");
    pixDestroy(&picture);
}

TEST(SplitIntoFields, SplitsAWordReadAcrossARuleAtTheRule) {
    // Cells "111" | "Good 好" | "Yes": the recogniser read the first rule into one word, the second at the
    // start of a word; a bar with no rule under it is text.
    Pix* picture = pixCreate(400, 200, 1);
    ASSERT_NE(picture, nullptr);
    for (int x : {150, 260})
        pixRasterop(picture, x, 90, 2, 41, PIX_SET, nullptr, 0, 0);
    const auto fields = SplitIntoFields(
        {{W("111|Good", 110, 220), W("\u597d", 226, 240), W("|Yes", 255, 300), W("a|b", 320, 350)}},
        RulesOf(picture, 1));
    std::vector<std::string> texts;
    for (const Field& f : fields)
        texts.push_back(f.utf8);
    EXPECT_EQ(texts, (std::vector<std::string>{"111", "Good \u597d", "Yes a|b"}));
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].right, 150);
    EXPECT_EQ(fields[1].left, 152);
    EXPECT_EQ(fields[2].left, 262);
    pixDestroy(&picture);
}

// A grey page: paper at `paper`, darkening to `shadow` towards the right edge.
PixPtr GreyPage(int w, int h, int paper, int shadow) {
    PixPtr page(pixCreate(w, h, 8));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixSetPixel(page.get(), x, y, static_cast<l_uint32>(paper - (paper - shadow) * x / (w - 1)));
    return page;
}

// Multiplies a rectangle of a grey page by a factor (print of a given darkness on the paper under it).
void Darken(Pix* page, int left, int top, int width, int height, double factor) {
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            l_uint32 v = 0;
            pixGetPixel(page, x, y, &v);
            pixSetPixel(page, x, y, static_cast<l_uint32>(v * factor));
        }
}

int InkIn(Pix* bilevel, int left, int top, int width, int height) {
    int ink = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            l_uint32 v = 0;
            pixGetPixel(bilevel, x, y, &v);
            ink += v != 0;
        }
    return ink;
}

TEST(BilevelPicture, KeepsThinGreyRulesUnderUnevenLightAndLeavesShadingPaper) {
    // A photographed table: bright paper (250) darkening to 190 on the right, thin rules at three quarters
    // of the paper's brightness, a header row shaded to 92 %, dark print.
    PixPtr page = GreyPage(400, 300, 250, 190);
    Darken(page.get(), 40, 60, 320, 1, 0.76);
    Darken(page.get(), 40, 200, 320, 1, 0.76);
    for (int x : {40, 200, 359})
        Darken(page.get(), x, 60, 1, 141, 0.76);
    Darken(page.get(), 41, 61, 158, 30, 0.92);
    Darken(page.get(), 60, 120, 12, 20, 0.2);
    PixPtr bilevel = BilevelPicture(page.get());
    ASSERT_NE(bilevel, nullptr);
    ASSERT_EQ(pixGetDepth(bilevel.get()), 1);
    EXPECT_EQ(InkIn(bilevel.get(), 40, 60, 320, 1), 320);  // rules across, in bright and dim light
    EXPECT_EQ(InkIn(bilevel.get(), 40, 200, 320, 1), 320);
    for (int x : {40, 200, 359})
        EXPECT_EQ(InkIn(bilevel.get(), x, 60, 1, 141), 141) << x;
    EXPECT_EQ(InkIn(bilevel.get(), 60, 120, 12, 20), 240);  // print
    EXPECT_EQ(InkIn(bilevel.get(), 45, 65, 150, 22), 0);    // shading
    EXPECT_EQ(InkIn(bilevel.get(), 365, 10, 30, 280), 0);   // paper in the shadow
    EXPECT_EQ(InkIn(bilevel.get(), 210, 100, 140, 90), 0);  // paper inside the table

    // A fainter rule (82 % of the paper) is ink only at the lighter level the grid's picture is taken at;
    // shading and paper stay paper there too.
    Darken(page.get(), 210, 150, 140, 1, 0.82);
    PixPtr print = BilevelPicture(page.get());
    PixPtr rules = BilevelPicture(page.get(), kRuleInkBelow);
    ASSERT_NE(print, nullptr);
    ASSERT_NE(rules, nullptr);
    EXPECT_EQ(InkIn(print.get(), 210, 150, 140, 1), 0);
    EXPECT_EQ(InkIn(rules.get(), 210, 150, 140, 1), 140);
    EXPECT_EQ(InkIn(rules.get(), 45, 65, 150, 22), 0);
    EXPECT_EQ(InkIn(rules.get(), 365, 10, 30, 280), 0);
    EXPECT_EQ(InkIn(rules.get(), 210, 100, 140, 45), 0);
}

TEST(WhitenAroundPage, LeavesNoGreyBitsAlongTheEdgeOfADimlyLitTurnedPage) {
    // A blank page turned by 6 degrees, in dim light (paper at 200, darkening to 128 at its edge) on a dark
    // desk (50): the desk becomes white, and the paper up to its very edge stays paper in the bilevel picture
    // (bits of the paper's edge left grey there were taken for ruled lines).
    PixPtr photo = GreyPage(640, 480, 50, 50);
    const double a = 6.0 * M_PI / 180.0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const double u = (x - 320) * std::cos(a) + (y - 240) * std::sin(a);
            const double v = -(x - 320) * std::sin(a) + (y - 240) * std::cos(a);
            // The paper darkens towards its edge (the page's own soft shadow).
            const double edge = std::min(200 - std::fabs(u), 160 - std::fabs(v));
            if (edge > 0)
                pixSetPixel(photo.get(), x, y, static_cast<l_uint32>(200 - std::max(0.0, 24 - edge) * 3));
        }
    ASSERT_TRUE(WhitenAroundPage(photo));
    l_uint32 desk = 0;
    pixGetPixel(photo.get(), 10, 10, &desk);
    EXPECT_EQ(desk, 255u);
    PixPtr bilevel = BilevelPicture(photo.get());
    ASSERT_NE(bilevel, nullptr);
    EXPECT_EQ(InkIn(bilevel.get(), 0, 0, 640, 480), 0);
}

TEST(DrawRulesSolid, DrawsLongLinesBlackAndTellsAGridFromUnderlines) {
    struct Case {
        const char* what;
        bool verticals;
        bool grid;
    };
    for (const Case& c : {Case{"a ruled grid", true, true}, Case{"underlines only", false, false}}) {
        PixPtr page = GreyPage(400, 300, 250, 250);
        for (int y : {60, 130, 200})
            Darken(page.get(), 40, y, 320, 1, 0.7);
        if (c.verticals)
            for (int x : {40, 200, 359})
                Darken(page.get(), x, 60, 1, 141, 0.7);
        Darken(page.get(), 100, 80, 2, 40, 0.4);  // a character's stroke, shorter than a rule
        PixPtr bilevel = BilevelPicture(page.get());
        ASSERT_NE(bilevel, nullptr) << c.what;
        EXPECT_EQ(DrawRulesSolid(page, bilevel.get(), 60), c.grid) << c.what;
        l_uint32 rule = 255, stroke = 0, paper = 0;
        pixGetPixel(page.get(), 300, 130, &rule);
        pixGetPixel(page.get(), 100, 90, &stroke);
        pixGetPixel(page.get(), 300, 100, &paper);
        EXPECT_EQ(rule, 0u) << c.what;
        EXPECT_EQ(stroke, 100u) << c.what;
        EXPECT_EQ(paper, 250u) << c.what;
        if (c.verticals) {
            pixGetPixel(page.get(), 200, 170, &rule);
            EXPECT_EQ(rule, 0u) << c.what;
        }
    }
}

TEST(MakeFieldList, GivesInclusiveRectanglesAndAHeadForAnEmptyPage) {
    BField* empty = MakeFieldList({}, TextEncoding::Ascii, 2.5f, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text, nullptr);
    EXPECT_EQ(empty->next, nullptr);
    EXPECT_FLOAT_EQ(empty->angle, 2.5f);
    FreeFieldList(empty);

    BField* list = MakeFieldList({Field{"\u00e9t\u00e9", 10, 20, 50, 40}, Field{"b", 60, 20, 70, 40}},
                                 TextEncoding::Cp1252, -1.0f, 5, 7);
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->text, "\xE9t\xE9");
    EXPECT_STREQ(list->extraText, "\u00e9t\u00e9");
    EXPECT_EQ(list->left, 15);
    EXPECT_EQ(list->top, 27);
    EXPECT_EQ(list->right, 54);
    EXPECT_EQ(list->bottom, 46);
    EXPECT_FLOAT_EQ(list->angle, -1.0f);
    ASSERT_NE(list->next, nullptr);
    EXPECT_STREQ(list->next->text, "b");
    EXPECT_EQ(list->next->next, nullptr);
    FreeFieldList(list);
}

}  // namespace
}  // namespace velloc::kv
