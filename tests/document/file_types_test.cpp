/*
 * Checks the file-type tables behind the open and save prompts: the rows, preset filter and
 * default extension each type gets, how a filter index maps back to a type, which extension a bare
 * name receives, which types and paths can be saved, and what name a save proposes. Each test runs
 * a table of rows through one function and compares the result with the row's expectation.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "code_page.h"
#include "file_failure.h"
#include "file_types.h"
#include "image_format.h"

using namespace velloc;

TEST(FileTypes, PromptSetupPresetsAndDefaultExtensions) {
    // Each row gives the prompt mode and type passed in, then the expected preset filter, default
    // extension and row count.
    struct Row {
        bool save;
        int type;
        int preset;
        const char* ext;
        size_t rows;
    };
    // Save prompts list seven rows and open prompts five; type 9 gets no default extension.
    const Row rows[] = {
        {true, 3, 3, "jpg", 7},   {true, 0, 2, "bmp", 7}, {true, 21, 6, "pdf", 7},
        {true, -1, 1, "bmp", 7},  {true, 6, 5, "tif", 7}, {false, 21, 1, "pdf", 5},
        {false, -1, 1, "bmp", 5}, {true, 9, 1, "", 7},    {true, 22, 7, "pdf", 7},
    };
    for (const Row& r : rows) {
        const PromptSetup setup = MakePromptSetup(r.save, r.type);
        EXPECT_EQ(ToUtf8(setup.title), r.save ? "Save image file" : "Open image file");
        EXPECT_EQ(setup.rows.size(), r.rows);
        EXPECT_EQ(setup.presetFilter, r.preset) << r.type;
        EXPECT_EQ(ToUtf8(setup.defaultExtension), r.ext) << r.type;
    }
    const PromptSetup save = MakePromptSetup(true, 3);
    // Filter indices count from 1: type 6's preset 5 is rows[4], the TIF row checked below.
    EXPECT_EQ(TypeOfFilter(save, 1), kTypeSupported);
    EXPECT_EQ(TypeOfFilter(save, 3), 3);
    EXPECT_EQ(TypeOfFilter(save, 6), kTypePdf);
    EXPECT_EQ(TypeOfFilter(save, 7), kTypeSearchablePdf);
    EXPECT_EQ(ToUtf8(FilterText(*save.rows[4])), "TIF files (*.tif *.tiff)");

    // Saving offers only what is written: every pattern of every save row names a format the save
    // writes (or PDF); opening still offers the long list.
    for (const FileTypeRow* row : save.rows) {
        std::string patterns = row->pattern;
        // Patterns are split on ';', and std::min turns npos into the string's end so the last
        // pattern is read too.
        for (size_t start = 0; start < patterns.size();) {
            const size_t end = std::min(patterns.find(';', start), patterns.size());
            // Dropping the leading '*' and prefixing "x" turns "*.tif" into the path "x.tif" for
            // SaveFormatForPath to judge.
            const std::u16string name = FromUtf8("x" + patterns.substr(start + 1, end - start - 1));
            EXPECT_TRUE(SaveFormatForPath(name) != 0 || name == u"x.pdf") << row->pattern;
            start = end + 1;
        }
    }
    // The open prompt's first row still carries the gif pattern.
    EXPECT_NE(std::string(MakePromptSetup(false, -1).rows[0]->pattern).find("*.gif"), std::string::npos);
}

TEST(FileTypes, ANameWithoutExtensionGetsTheChosenTypes) {
    struct Row {
        const char16_t* name;
        int type;
        uint32_t imageFormat;
        const char* saved;
    };
    // A dot in a folder name is not an extension, and a trailing dot takes the type's extension
    // without doubling it ("scan." with type 3 becomes "scan.jpg").
    const Row rows[] = {
        {u"/d/scan", 4, kFormatJpeg, "/d/scan.png"},  // the chosen filter wins over the image's format
        {u"/d/scan", 6, kFormatJpeg, "/d/scan.tif"},
        {u"/d/scan", 21, kFormatJpeg, "/d/scan.pdf"},
        {u"/d/scan", -1, kFormatJpeg, "/d/scan.jpg"},     // "Supported files": the image's own format
        {u"/d/scan", -1, 0, "/d/scan"},                   // nothing to go by: left as typed
        {u"/d/scan.bmp", 4, kFormatJpeg, "/d/scan.bmp"},  // a typed extension stays
        {u"/d/scan.gif", 4, kFormatJpeg, "/d/scan.gif"},
        {u"/d.x/scan", 1, kFormatJpeg, "/d.x/scan.bmp"},
        {u"/d/scan.", 3, kFormatPng, "/d/scan.jpg"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ToUtf8(NameWithTypeExtension(r.name, r.type, r.imageFormat)), r.saved) << ToUtf8(r.name);
}

TEST(FileTypes, WhatCanBeSaved) {
    for (int type : {0, -1, 1, 3, 4, 6, 21, 22})
        EXPECT_TRUE(TypeCanBeSaved(type)) << type;
    // Types 2, 5, 7 and 23 are refused even though some of them appear as prompt filters.
    for (int type : {2, 5, 7, 23})
        EXPECT_FALSE(TypeCanBeSaved(type)) << type;

    struct Row {
        const char16_t* path;
        uint32_t format;
    };
    // Matching ignores case, .tmp saves as BMP, and a dot only in the folder or at the end gives
    // 0.
    const Row rows[] = {
        {u"/d/scan.tmp", kFormatBmp},
        {u"/d/scan.TMP", kFormatBmp},
        {u"/d/scan.xyz", 0},
        {u"/d/scan", 0},
        {u"/d/scan.", 0},
        {u"/d/scan.Jpeg", kFormatJpeg},
        {u"/d.x/scan", 0},
        {u"/d/scan.tiff", kFormatTiff},
        {u"/d/a.png", kFormatPng},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SaveFormatForPath(r.path), r.format) << ToUtf8(r.path);
}

TEST(FileTypes, ProposedNames) {
    struct Row {
        const char16_t* path;
        const char16_t* title;
        bool replace;
        const char* name;
    };
    // Without a path the title is used without its extension; titles with '#' or ';' fall back to
    // UntitledImage, and replace false with no path gives an empty name.
    const Row rows[] = {
        {u"/home/me/scan.jpg", u"scan.jpg", true, "/home/me/scan"},
        {u"", u"scan#1", true, "UntitledImage"},
        {u"", u"a;b.png", true, "UntitledImage"},
        {u"", u"page.bmp", true, "page"},
        {u"", u"page.bmp", false, ""},
        {u"/home/me.d/scan", u"", true, "/home/me.d/scan"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ToUtf8(ProposedSaveName(r.path, r.title, r.replace)), r.name);
}
