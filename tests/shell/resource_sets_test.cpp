// The five resource sets against each other and against the ids the program's sources use.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QKeySequence>
#include <QRegularExpression>
#include <map>
#include <set>

#include "language_table.h"
#include "resource_set.h"

namespace velloc {
namespace {

const QString kBuilt = QStringLiteral(VELLOC_PROGRAM_DIR);
const char* const kCodes[] = {"en", "ch", "cht", "pg", "jp"};

// Null when Load fails, so each test can ASSERT_TRUE on the result.
std::unique_ptr<ResourceSet> LoadSet(const char* code) {
    auto set = std::make_unique<ResourceSet>();
    if (!set->Load(kBuilt + QStringLiteral("resDll/%1ResDll.rcc").arg(code))) return nullptr;
    return set;
}

// Every source file of the program.
QStringList Sources() {
    QStringList files;
    // Walks src recursively; both .cpp and .h files are scanned.
    QDirIterator it(QStringLiteral(VELLOC_SOURCE_DIR) + "src", {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Integer literals in a source text that match a pattern's first group.
std::set<int> Matches(const QRegularExpression& pattern) {
    std::set<int> ids;
    // The results are a union over all sources. Unreadable files are skipped, and the set drops
    // duplicate ids.
    for (const QString& path : Sources()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto it = pattern.globalMatch(text); it.hasNext();)
            ids.insert(it.next().captured(1).toInt());
    }
    return ids;
}

// Command ids of a menu, in order, with their shortcut text.
void Collect(const std::vector<MenuItemSpec>& items, std::map<int, QString>& commands) {
    for (const MenuItemSpec& item : items) {
        // Nested popups are walked first. Items with id 0, such as popups and separators, are not
        // recorded. A repeated id keeps the last shortcut seen.
        if (item.popup) Collect(item.items, commands);
        // section('\t', 1) gives everything after the first tab, or empty text when there is no
        // tab.
        if (item.id != 0) commands[item.id] = item.text.section('\t', 1);
    }
}

// The character after the single "&" of an item text (lower case), or 0.
QChar Mnemonic(const QString& text) {
    const QString left = text.section('\t', 0, 0);
    // Only the label before the tab is searched. "&&" is a literal ampersand and is stepped over:
    // "Save &As\tCtrl+S" gives 'a', "R&&D" gives a null QChar.
    for (int i = 0; i + 1 < left.size(); ++i) {
        if (left[i] != '&') continue;
        if (left[i + 1] == '&') {
            ++i;
            continue;
        }
        return left[i + 1].toLower();
    }
    return QChar();
}

TEST(ResourceSets, EveryStringIdTheSourcesUseIsInEverySet) {
    // Message, framework, status-pane and command ids written anywhere in the sources.
    const std::set<int> used = Matches(QRegularExpression(
        R"((?<![\w.])(57[3-9]\d\d|5914[5-9]|61[4-9]\d\d|327(?:69|[7-9]\d)|32[89]\d\d)(?![\w.]))"));
    // Without this guard, an empty scan would let the loop below pass without checking anything.
    ASSERT_GT(used.size(), 20u);  // the scan found the program's ids at all
    for (const char* code : kCodes) {
        auto set = LoadSet(code);
        ASSERT_TRUE(set) << code;
        for (int id : used)
            EXPECT_TRUE(set->HasString(id)) << code << " lacks string " << id;
    }
}

TEST(ResourceSets, EveryDialogAndCursorTheSourcesUseIsInEverySet) {
    const std::set<int> dialogs =
        Matches(QRegularExpression(R"((?:ApplyDialogTexts|DialogTexts?)\(\s*(\d+))"));
    // Captures the three digits after "Cursor(", as in Cursor(175).
    const std::set<int> cursors = Matches(QRegularExpression(R"(Cursor\(\s*(\d{3}))"));
    for (const char* code : kCodes) {
        auto set = LoadSet(code);
        ASSERT_TRUE(set) << code;
        for (int id : dialogs)
            EXPECT_FALSE(set->DialogTexts(id).empty()) << code << " lacks dialog " << id;
        for (int id : cursors)
            EXPECT_TRUE(set->HasCursor(id)) << code << " lacks cursor " << id;
    }
}

TEST(ResourceSets, AllLanguagesHaveTheSameIdsCommandsAndShortcuts) {
    // English is the reference. Menus 128 and 155 are merged into one id-to-shortcut map, and
    // every set, English included, is compared against it.
    auto en = LoadSet("en");
    ASSERT_TRUE(en);
    std::map<int, QString> enMenu;
    Collect(en->Menu(128), enMenu);
    Collect(en->Menu(155), enMenu);
    for (const char* code : kCodes) {
        auto set = LoadSet(code);
        ASSERT_TRUE(set) << code;
        EXPECT_EQ(set->StringIds(), en->StringIds()) << code;
        std::map<int, QString> menu;
        Collect(set->Menu(128), menu);
        Collect(set->Menu(155), menu);
        EXPECT_EQ(menu, enMenu) << code << ": same commands with the same shortcuts";
        for (const auto& [id, shortcut] : menu) {
            EXPECT_TRUE(set->HasString(id)) << code << " " << id;
            if (!shortcut.isEmpty()) {
                // A non-empty shortcut must parse as a portable key sequence, so a translated
                // modifier name would fail here.
                EXPECT_FALSE(QKeySequence(shortcut, QKeySequence::PortableText).isEmpty())
                    << shortcut.toStdString();
            }
        }
        // For these dialogs only the control ids are compared, not their texts.
        for (int dialog : {100, 133, 134, 135, 152, 179, 181, 182, 183, 184}) {
            std::set<int> controls, enControls;
            for (const auto& [control, text] : set->DialogTexts(dialog))
                controls.insert(control);
            for (const auto& [control, text] : en->DialogTexts(dialog))
                enControls.insert(control);
            EXPECT_EQ(controls, enControls) << code << " dialog " << dialog;
        }
    }
}

TEST(ResourceSets, MenusAreUsableByKeyboardAndHoldTheRecentFilesWhereTheLanguageSaysSo) {
    for (const char* code : kCodes) {
        auto set = LoadSet(code);
        ASSERT_TRUE(set) << code;
        const std::vector<MenuItemSpec> menu = set->Menu(128);
        // Menu 128 must have exactly eight top-level popups; the first is taken as the File menu.
        ASSERT_EQ(menu.size(), 8u) << code;
        const LanguageInfo* language = FindLanguage(QString::fromLatin1(code).toStdU16String());
        ASSERT_NE(language, nullptr);
        const auto& file = menu.front().items;
        // Guards the index before the language's recentMenuPosition is used to pick the
        // recent-files popup, which must hold only item 57616.
        ASSERT_GT(int(file.size()), language->recentMenuPosition) << code;
        const MenuItemSpec& recent = file[language->recentMenuPosition];
        EXPECT_TRUE(recent.popup) << code;
        ASSERT_EQ(recent.items.size(), 1u) << code;
        EXPECT_EQ(recent.items[0].id, 57616) << code;

        // Within each popup no two items share a mnemonic (the first would hide the second).
        std::vector<const MenuItemSpec*> popups;
        for (const MenuItemSpec& top : menu)
            popups.push_back(&top);
        // popups grows while it is walked, giving a breadth-first pass over nested popups. An
        // index is used because push_back invalidates iterators. The pointers stay valid because
        // they point into the menu's own vectors, which are not changed.
        for (size_t i = 0; i < popups.size(); ++i) {
            // Mnemonics are compared only within one popup, so the same letter may appear in
            // different popups.
            std::map<QChar, QString> seen;
            for (const MenuItemSpec& item : popups[i]->items) {
                if (item.popup) popups.push_back(&item);
                const QChar m = Mnemonic(item.text);
                if (m.isNull()) continue;
                EXPECT_EQ(seen.count(m), 0u)
                    << code << ": '" << item.text.toStdString() << "' and '" << seen[m].toStdString()
                    << "' in " << popups[i]->text.toStdString();
                seen[m] = item.text;
            }
        }
    }
}

TEST(ResourceSets, ToolbarBitmapsHoldOneImagePerButton) {
    auto set = LoadSet("en");
    ASSERT_TRUE(set);
    struct Row {
        int toolbar;
        std::vector<int> bitmaps;
        int width;
    };
    // Each row gives a toolbar, the bitmaps drawn for it and the width of one button. Each bitmap
    // must be exactly buttons × width wide: a toolbar with 10 non-separator buttons needs its
    // 78-pixel bitmaps to be 780 pixels wide.
    for (const Row& row : std::vector<Row>{{128, {161, 162, 163}, 78},
                                           {128, {128}, 16},
                                           {186, {189, 190, 191}, 28},
                                           {186, {186}, 16},
                                           {168, {170}, 16}}) {
        int buttons = 0;
        for (int command : set->ToolBar(row.toolbar)) {
            // Zero entries are separators; they take no image and no string.
            if (command == 0) continue;
            ++buttons;
            EXPECT_TRUE(set->HasString(command)) << command;
        }
        ASSERT_GT(buttons, 0) << row.toolbar;
        for (int bitmap : row.bitmaps) {
            const QImage image = set->Bitmap(bitmap);
            EXPECT_EQ(image.width(), buttons * row.width) << bitmap;
            // The corner of every image is the transparent colour.
            EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(77, 176, 236)) << bitmap;
        }
    }
    // Also checks the main icon and cursor 175, whose hot spot must sit at (16, 16).
    EXPECT_FALSE(set->Icon(128).isNull());
    EXPECT_TRUE(set->HasCursor(175));
    EXPECT_EQ(set->Cursor(175).hotSpot(), QPoint(16, 16));
}

TEST(ResourceSets, HelpPageForEveryLanguage) {
    // Each help file is looked up relative to the built folder through the language table. It must
    // open, declare an html lang attribute and mention the --button option.
    for (const LanguageInfo& language : Languages()) {
        QFile page(kBuilt + QString::fromStdU16String(std::u16string(language.helpFile)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
        const QString text = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(text.contains("<html lang=")) << page.fileName().toStdString();
        EXPECT_TRUE(text.contains("velloc --button")) << page.fileName().toStdString();
    }
}

TEST(ResourceSets, BrokenOrMissingSetDoesNotLoad) {
    ResourceSet set;
    // Both a missing file and a file that is not a resource file must fail, and the set must then
    // answer empty: no string, no menu.
    EXPECT_FALSE(set.Load(kBuilt + "resDll/xxResDll.rcc"));
    EXPECT_FALSE(set.Load(kBuilt + "config/config.cfg"));  // not a resource file
    EXPECT_FALSE(set.Loaded());
    EXPECT_EQ(set.String(61804), QString());
    EXPECT_TRUE(set.Menu(128).empty());
}

}  // namespace
}  // namespace velloc
