/*
 * Free functions that reach the running CVellocApp through Instance() and check for null each
 * time. Callers without an application object get empty strings, fallback cursors, null menus and
 * config, or false.
 */
#include "ui_support.h"

#include <QMenu>

#include "code_page.h"
#include "recent_file_list.h"
#include "resource_set.h"
#include "velloc_app.h"

namespace velloc {

QString ResString(int id) {
    CVellocApp* app = CVellocApp::Instance();
    return app ? app->LoadString(id) : QString();
}

QCursor ResCursor(int id, Qt::CursorShape fallback) {
    CVellocApp* app = CVellocApp::Instance();
    const ResourceSet* res = app ? app->Resources() : nullptr;
    // HasCursor is checked first because Cursor falls back to the arrow rather than to the
    // caller's fallback.
    if (res && res->HasCursor(id)) return res->Cursor(id);
    return QCursor(fallback);
}

namespace {

// Recurses into popups. Each command becomes an action named "cmd<id>" with the id in data(), for
// example id 12 gives "cmd12".
void AddItems(QMenu* menu, const std::vector<MenuItemSpec>& items) {
    for (const MenuItemSpec& item : items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (item.popup) {
            AddItems(menu->addMenu(item.text), item.items);
        } else {
            QAction* a = menu->addAction(item.text);
            a->setData(item.id);
            a->setObjectName(QStringLiteral("cmd%1").arg(item.id));
        }
    }
}

}  // namespace

QMenu* ResPopupMenu(int id, QWidget* parent) {
    CVellocApp* app = CVellocApp::Instance();
    const ResourceSet* res = app ? app->Resources() : nullptr;
    if (!res) return nullptr;
    const std::vector<MenuItemSpec> popups = res->Menu(id);
    if (popups.empty()) return nullptr;
    auto* menu = new QMenu(parent);
    // Only the items of the first top-level popup are used. The menu belongs to parent, or to the
    // caller when parent is null.
    AddItems(menu, popups.front().items);
    return menu;
}

ConfigFile* AppConfig() {
    CVellocApp* app = CVellocApp::Instance();
    return app ? &app->Config() : nullptr;
}

std::u16string AppConfigPath() {
    CVellocApp* app = CVellocApp::Instance();
    return app ? app->ConfigPath() : std::u16string();
}

int AskString(int id, MessageButtons buttons, MessageIcon icon, const QString& tail) {
    // The tail is appended after the resource string. The string id travels with the request,
    // while ShowFixedText passes -1 because it has no id.
    return ShowMessage(MessageRequest{(ResString(id) + tail).toStdU16String(), buttons, icon, id});
}

int ShowFixedText(const QString& text, MessageButtons buttons, MessageIcon icon) {
    return ShowMessage(MessageRequest{text.toStdU16String(), buttons, icon, -1});
}

bool PostAppEvent(int message, quint32 wParam) {
    if (!CVellocApp::Instance()) return false;
    // lParam is always 0 here, which is the value the application's button handler requires.
    CVellocApp::PostThreadEvent(message, wParam, 0);
    return true;
}

void AddRecentFile(const QString& path) {
    if (CVellocApp* app = CVellocApp::Instance()) app->RecentFiles().Add(path);
}

}  // namespace velloc
