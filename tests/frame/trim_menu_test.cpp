/*
 * Loads menu 128 from the English resource set into a TrimMenu over a menu bar and checks its
 * records, toolbar images, mnemonic handling and item heights. The fixture's factory gives each
 * command an action that counts its triggers in triggered_, so a test can tell which command a
 * record, a keystroke or a MenuChar call reached. The fixture reads the program folder that the
 * shared test shell prepared, and TearDown closes any popup a test left open.
 */
#include "trim_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <map>
#include <memory>

#include "resource_set.h"
#include "shell_fixture.h"
#include "trim_menu_style.h"
#include "velloc_app.h"

namespace velloc {
namespace {

// Menu 128 of the English set built into a bar with actions that only count their triggers.
class TrimMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(set_.Load(TestShell::ProgramFolder() + "resDll/enResDll.rcc"));
        bar_ = std::make_unique<QMenuBar>();
        menu_ = std::make_unique<TrimMenu>();
        // The factory is called once per command id; its action is parented to the bar, named cmd
        // plus the id, and stored in actions_ so a test can look it up by command.
        ASSERT_TRUE(menu_->LoadMenu(set_, 128, bar_.get(), [this](int id) {
            auto* action = new QAction(bar_.get());
            action->setObjectName(QStringLiteral("cmd%1").arg(id));
            QObject::connect(action, &QAction::triggered, [this, id] { ++triggered_[id]; });
            actions_[id] = action;
            return action;
        }));
    }
    void TearDown() override {
        // Closes popups one at a time until none is active, so a nested submenu left open does not
        // reach the next test.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    QMenu* Popup(int index) const { return menu_->Popups().at(index); }

    ResourceSet set_;
    std::unique_ptr<QMenuBar> bar_;
    std::unique_ptr<TrimMenu> menu_;
    std::map<int, QAction*> actions_;
    std::map<int, int> triggered_;
};

TEST_F(TrimMenuTest, PopupItemsAreOwnerDrawnWithRecords) {
    ASSERT_EQ(menu_->Popups().size(), 8u);
    QMenu* file = Popup(0);
    EXPECT_TRUE(menu_->IsOwnedMenu(file));
    EXPECT_EQ(file->style(), menu_->Style());
    const TrimMenu::ItemRecord* open = menu_->Record(actions_.at(57601));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->command, 57601);
    // The record keeps the full text with the tab and the shortcut, while the action gets only the
    // part after the tab as its key sequence.
    EXPECT_EQ(open->text, QStringLiteral("&Open...\tCtrl+O"));
    EXPECT_EQ(actions_.at(57601)->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    // Separators have records too; submenus are owned.
    int separators = 0;
    for (QAction* action : file->actions()) {
        const TrimMenu::ItemRecord* record = menu_->Record(action);
        ASSERT_NE(record, nullptr) << action->text().toStdString();
        // A bool adds as 0 or 1, so this counts the separator records.
        separators += record->separator;
        if (action->menu()) {
            EXPECT_TRUE(menu_->IsOwnedMenu(action->menu()));
        }
    }
    EXPECT_GT(separators, 0);
    QMenu foreign;
    EXPECT_FALSE(menu_->IsOwnedMenu(&foreign));
}

TEST_F(TrimMenuTest, ItemsGetTheImagesOfTheirToolbarButtons) {
    TrimMenu::SetImageSize(QSize(16, 16));
    ASSERT_TRUE(menu_->LoadToolbarImages(set_, 168, 170));
    const std::vector<int> buttons = set_.ToolBar(168);
    // Zero entries are separators and take no image index, so image counts only real buttons: a
    // command's image is its position among them.
    int image = 0;
    for (int command : buttons) {
        if (command == 0) continue;
        if (actions_.count(command)) {
            const TrimMenu::ItemRecord* record = menu_->Record(actions_.at(command));
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->image, image) << command;
            EXPECT_FALSE(actions_.at(command)->icon().isNull()) << command;
        }
        ++image;
    }
    // A command without a button keeps no image.
    EXPECT_EQ(menu_->Record(actions_.at(32809))->image, -1);
    // An unknown toolbar id or an unknown bitmap id each makes the load fail.
    EXPECT_FALSE(menu_->LoadToolbarImages(set_, 999, 170));
    EXPECT_FALSE(menu_->LoadToolbarImages(set_, 168, 999));
}

TEST_F(TrimMenuTest, MenuCharacterRunsTheFirstItemWithThatMnemonic) {
    QMenu* file = Popup(0);
    struct Row {
        QChar typed;
        int command;  // 0: nothing runs
    };
    // "Open &Folder..." comes before "Recent &Files": the first item in order wins.
    for (const Row& row :
         std::vector<Row>{{'x', 57665}, {'X', 57665}, {'o', 57601}, {'f', 32896}, {'q', 0}, {'9', 0}}) {
        triggered_.clear();
        const bool handled = menu_->MenuChar(file, row.typed);
        EXPECT_EQ(handled, row.command != 0) << row.typed.toLatin1();
        if (row.command != 0) {
            EXPECT_EQ(triggered_[row.command], 1) << row.typed.toLatin1();
        }
        // Summing all counters checks that exactly one command ran, not just that the expected one
        // did.
        int total = 0;
        for (const auto& [id, count] : triggered_)
            total += count;
        EXPECT_EQ(total, row.command != 0 ? 1 : 0) << row.typed.toLatin1();
    }
    // The mnemonic of a popup item opens that submenu and runs nothing.
    file->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    triggered_.clear();
    EXPECT_TRUE(menu_->MenuChar(file, 'e'));
    EXPECT_TRUE(triggered_.empty());
    QMenu* exportMenu = nullptr;
    for (QAction* action : file->actions())
        if (action->menu() && action->text().contains(QStringLiteral("&Export"))) exportMenu = action->menu();
    ASSERT_NE(exportMenu, nullptr);
    EXPECT_TRUE(exportMenu->isVisible());
}

TEST_F(TrimMenuTest, TypedCharacterWithoutMnemonicLeavesThePopupOpen) {
    QMenu* edit = Popup(1);
    edit->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit));
    // A key with no mnemonic in the popup neither triggers anything nor closes it; U then runs
    // Undo (57643) and closes the popup.
    QTest::keyClick(edit, Qt::Key_Q);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_TRUE(triggered_.empty());
    QTest::keyClick(edit, Qt::Key_U);  // &Undo
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(triggered_[57643], 1);
}

TEST_F(TrimMenuTest, ShownPopupHasThreePixelSeparatorsAndItemsOfTheMeasuredHeight) {
    if (!TrimMenuStyle::FlatLook()) GTEST_SKIP() << "palette display: classic look";
    QMenu* file = Popup(0);
    file->popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    // Normal items take the larger of 23 pixels and the font's menu-bar height; separators are
    // always 3.
    const int itemHeight = std::max(23, TrimMenuStyle::MenuBarHeight(file->font()));
    int separators = 0;
    for (QAction* action : file->actions()) {
        const QRect r = file->actionGeometry(action);
        EXPECT_EQ(r.height(), action->isSeparator() ? 3 : itemHeight) << action->text().toStdString();
        separators += action->isSeparator();
    }
    EXPECT_GE(separators, 3);
    file->close();
}

TEST_F(TrimMenuTest, PopupInitialisationGivesNewItemsRecords) {
    QMenu* view = Popup(2);
    // An action added after loading has no record until InitPopup runs, which takes the command
    // from the cmd4242 object name; a second InitPopup refreshes the stored text.
    QAction* added = view->addAction(QStringLiteral("&Extra"));
    added->setObjectName(QStringLiteral("cmd4242"));
    EXPECT_EQ(menu_->Record(added), nullptr);
    menu_->InitPopup(view);
    const TrimMenu::ItemRecord* record = menu_->Record(added);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->command, 4242);
    EXPECT_EQ(record->text, QStringLiteral("&Extra"));
    added->setText(QStringLiteral("&Renamed"));
    menu_->InitPopup(view);
    EXPECT_EQ(menu_->Record(added)->text, QStringLiteral("&Renamed"));
}

}  // namespace
}  // namespace velloc
