/*
 * Builds owner-drawn popups from menu resources and keeps one ItemRecord per action in records_.
 * BuildPopup recurses through submenus, gives each popup the shared TrimMenuStyle and remembers it
 * in owned_. LoadMenu and LoadPopups differ only in whether the top popups are added to a menu
 * bar. LoadToolbarImages has to run after the menus are built, because it gives images only to
 * records that already exist. TrimPopup sends each popup's aboutToShow to InitPopup and plain
 * typed characters to MenuChar.
 */
#include "trim_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>

#include "image_strip.h"
#include "resource_set.h"
#include "trim_menu_style.h"

namespace velloc {
namespace {

QSize& CurrentImageSize() {
    // There is one size for the whole program, held in a function-local static so it exists before
    // the first call; LoadToolbarImages cuts the bitmap to its width.
    static QSize size(16, 15);
    return size;
}

// Position of "&c" (ignoring case) in a text, skipping escaped "&&"; -1 when absent.
int FindMnemonic(const QString& text, QChar c) {
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        // An escaped "&&" skips its second ampersand so the next letter is not taken as a
        // mnemonic: in "A&&B&c", a search for 'c' returns 4.
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (text[i + 1].toLower() == c.toLower()) return i;
    }
    return -1;
}

}  // namespace

void TrimMenu::SetImageSize(QSize size) {
    CurrentImageSize() = size;
}
QSize TrimMenu::ImageSize() {
    return CurrentImageSize();
}

TrimMenu::TrimMenu(QObject* parent) : QObject(parent), style_(std::make_unique<TrimMenuStyle>()) {}

TrimMenu::~TrimMenu() {
    // The popups are widgets of their parents; they must not outlive the style they draw with.
    for (const QPointer<QMenu>& menu : owned_)
        if (menu) menu->setStyle(nullptr);
}

void TrimMenu::AddRecord(QAction* action, const ItemRecord& record) {
    records_[action] = record;
}

QMenu* TrimMenu::BuildPopup(const MenuItemSpec& popupItem, QWidget* parent, const ActionSource& actions) {
    auto* menu = new TrimPopup(this, popupItem.text, parent);
    menu->setStyle(style_.get());
    owned_.emplace_back(menu);
    for (const MenuItemSpec& item : popupItem.items) {
        if (item.separator) {
            QAction* separator = menu->addSeparator();
            // Separators get a record with command 0, so LoadToolbarImages never gives them an
            // image.
            AddRecord(separator, ItemRecord{QString(), 0, nullptr, true, -1});
        } else if (item.popup) {
            QMenu* sub = BuildPopup(item, menu, actions);
            QAction* action = menu->addMenu(sub);
            AddRecord(action, ItemRecord{item.text, 0, sub, false, -1});
        } else {
            QAction* action = actions(item.id);
            // An id without an action is left out of the popup entirely and gets no record.
            if (!action) continue;
            const int tab = item.text.indexOf(QLatin1Char('\t'));
            action->setText(item.text);
            // Text after a tab becomes the shortcut only when the action has none yet:
            // "&Open\tCtrl+O" gives Ctrl+O, and a tail that does not parse leaves the shortcut
            // empty.
            if (tab >= 0 && action->shortcut().isEmpty()) {
                const QKeySequence key(item.text.mid(tab + 1), QKeySequence::PortableText);
                if (!key.isEmpty()) action->setShortcut(key);
            }
            menu->addAction(action);
            AddRecord(action, ItemRecord{item.text, item.id, nullptr, false, -1});
        }
    }
    return menu;
}

bool TrimMenu::LoadMenu(const ResourceSet& resources, int menuId, QMenuBar* bar,
                        const ActionSource& actions) {
    const std::vector<MenuItemSpec> popupItems = resources.Menu(menuId);
    for (const MenuItemSpec& popupItem : popupItems) {
        QMenu* popup = BuildPopup(popupItem, bar, actions);
        bar->addMenu(popup);
        popups_.push_back(popup);
    }
    return !popupItems.empty();
}

bool TrimMenu::LoadPopups(const ResourceSet& resources, int menuId, QWidget* parent,
                          const ActionSource& actions) {
    const std::vector<MenuItemSpec> popupItems = resources.Menu(menuId);
    for (const MenuItemSpec& popupItem : popupItems)
        popups_.push_back(BuildPopup(popupItem, parent, actions));
    return !popupItems.empty();
}

bool TrimMenu::LoadToolbarImages(const ResourceSet& resources, int toolbarId, int bitmapId) {
    const std::vector<int> buttons = resources.ToolBar(toolbarId);
    images_ = CutImageStrip(resources.Bitmap(bitmapId), ImageSize().width());
    if (buttons.empty() || images_.empty()) return false;
    std::map<int, int> imageOfCommand;
    int image = 0;
    for (int command : buttons) {
        // Zero entries take no image, so images are numbered by the non-zero buttons only: for
        // {10, 0, 11}, command 10 gets image 0 and command 11 gets image 1.
        if (command == 0) continue;
        // emplace keeps the first index when a command appears twice in the toolbar.
        imageOfCommand.emplace(command, image++);
    }
    for (auto& [action, record] : records_) {
        auto it = imageOfCommand.find(record.command);
        // A command whose index lies past the images that were cut keeps no icon.
        if (record.command == 0 || it == imageOfCommand.end() || it->second >= int(images_.size())) continue;
        record.image = it->second;
        const_cast<QAction*>(action)->setIcon(QIcon(images_[record.image]));
    }
    return true;
}

bool TrimMenu::IsOwnedMenu(const QMenu* menu) const {
    for (const QPointer<QMenu>& owned : owned_)
        if (owned == menu) return true;
    return false;
}

const TrimMenu::ItemRecord* TrimMenu::Record(const QAction* action) const {
    auto it = records_.find(action);
    return it == records_.end() ? nullptr : &it->second;
}

void TrimMenu::InitPopup(QMenu* menu) {
    if (!IsOwnedMenu(menu)) return;
    for (QAction* action : menu->actions()) {
        auto it = records_.find(action);
        if (it != records_.end()) {
            // An existing record has only its text refreshed, so the command and image set by
            // BuildPopup or LoadToolbarImages survive; separators keep their empty text.
            if (!it->second.separator) it->second.text = action->text();
            continue;
        }
        ItemRecord record;
        record.separator = action->isSeparator();
        record.text = action->text();
        record.submenu = action->menu();
        // A submenu added to a popup after it was built is adopted here: it gets the shared style,
        // and IsOwnedMenu accepts it from now on.
        if (record.submenu && !IsOwnedMenu(record.submenu)) {
            record.submenu->setStyle(style_.get());
            owned_.emplace_back(record.submenu);
        }
        const QString name = action->objectName();
        // An action named "cmd123" gets command 123; any other name keeps command 0, and a tail
        // that is not numeric also gives 0 from toInt.
        if (name.startsWith(QLatin1String("cmd"))) record.command = name.mid(3).toInt();
        records_[action] = record;
    }
}

bool TrimMenu::MenuChar(QMenu* menu, QChar character) {
    if (!IsOwnedMenu(menu)) return false;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const ItemRecord* record = Record(action);
        // The recorded text is preferred because it holds the resource's mnemonic, and only the
        // part before a tab is searched, so the letters of a shortcut never match.
        const QString text = record ? record->text : action->text();
        const int tab = text.indexOf(QLatin1Char('\t'));
        if (FindMnemonic(tab >= 0 ? text.left(tab) : text, character) < 0) continue;
        if (!action->isEnabled()) return true;  // found but disabled: nothing runs, the popup stays
        if (QMenu* sub = action->menu()) {
            menu->setActiveAction(action);
            // actionGeometry is in popup coordinates, and the popup's pos is its screen position,
            // so their sum opens the submenu at the item's top-right corner on screen.
            sub->popup(menu->actionGeometry(action).topRight() + menu->pos());
            return true;
        }
        // Close the whole chain of popups first, then run the command, as choosing the item does.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        action->trigger();
        return true;
    }
    return false;
}

TrimPopup::TrimPopup(TrimMenu* owner, const QString& title, QWidget* parent)
    : QMenu(title, parent), owner_(owner) {
    // Each time the popup is about to show, the owner first refreshes its records, so MenuChar
    // matches against the current texts.
    connect(this, &QMenu::aboutToShow, this, [this] { owner_->InitPopup(this); });
}

void TrimPopup::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Only a single printable, non-space character typed without Ctrl, Alt or Meta is handled
    // here; arrows, Enter, Escape and keys with modifiers go to QMenu.
    if (plain && text.size() == 1 && text[0].isPrint() && !text[0].isSpace()) {
        owner_->MenuChar(this, text[0]);
        event->accept();  // an unknown character is ignored and the popup stays open
        return;
    }
    QMenu::keyPressEvent(event);
}

}  // namespace velloc
