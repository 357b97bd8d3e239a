#pragma once

#include <QCursor>
#include <QString>
#include <functional>

#include "message_sink.h"

class QMenu;
class QWidget;

namespace velloc {

class ConfigFile;

// Small bridges from the views to the application object, each working without one (tests,
// tools): then strings are empty, cursors fall back to Qt's and the configuration is absent.
QString ResString(int id);
QCursor ResCursor(int id, Qt::CursorShape fallback);
// Builds the first popup of menu resource id into a QMenu whose actions carry their command ids in
// data(); null when there is no such menu.
QMenu* ResPopupMenu(int id, QWidget* parent);
ConfigFile* AppConfig();
// The configuration file's path, for saving after a change; empty without the application.
std::u16string AppConfigPath();
// Shows a message box through the application's override: string id text (plus an optional tail).
int AskString(int id, MessageButtons buttons, MessageIcon icon, const QString& tail = {});
int ShowFixedText(const QString& text, MessageButtons buttons = MessageButtons::Ok,
                  MessageIcon icon = MessageIcon::Stop);
// Posts thread event message (ThreadMessage) to the application; false when there is no application object.
bool PostAppEvent(int message, quint32 wParam);
// Adds a path to the recently-used file list of the application, when there is one.
void AddRecentFile(const QString& path);

}  // namespace velloc
