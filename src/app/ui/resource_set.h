#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <map>
#include <vector>

class QWidget;

namespace velloc {

// One entry of a menu resource: a command, a separator or a popup with its own entries.
struct MenuItemSpec {
    int id = 0;  // command id; 0 for separators and popups
    QString text;
    bool separator = false;
    bool popup = false;
    std::vector<MenuItemSpec> items;
};

// One interface language's resources: a binary Qt resource file ("resDll/<code>ResDll.rcc") holding the
// string table, menus 128 and 155, toolbars, bitmaps, cursors and the texts of the dialog templates, all
// by numeric id.
// Each loaded set is mapped below its own resource root, so several can be open at once (tests compare
// them). UI thread only.
class ResourceSet {
  public:
    ResourceSet();
    ~ResourceSet();
    ResourceSet(const ResourceSet&) = delete;
    ResourceSet& operator=(const ResourceSet&) = delete;

    // Registers the file and reads its tables. False when the file is missing or is not a resource set.
    bool Load(const QString& rccPath);
    void Unload();
    bool Loaded() const { return loaded_; }

    // The string with this id, or an empty text.
    QString String(int id) const;
    bool HasString(int id) const { return strings_.count(id) != 0; }
    std::vector<int> StringIds() const;
    // The status-bar prompt and the tooltip of a command: its string split at the first line feed.
    QString CommandPrompt(int id) const;
    QString CommandTip(int id) const;

    // Top-level popups of a menu resource; empty when there is no such menu.
    std::vector<MenuItemSpec> Menu(int id) const;
    // The command ids of a toolbar's buttons in order, 0 for a separator; empty when there is none.
    std::vector<int> ToolBar(int id) const;
    // A bitmap resource as stored (24-bit, transparent parts in RGB 77, 176, 236); null when missing.
    QImage Bitmap(int id) const;
    // An icon resource (128 is the program's); null when missing.
    QIcon Icon(int id) const;
    // A cursor resource; the arrow when missing.
    QCursor Cursor(int id) const;
    bool HasCursor(int id) const;
    // A text of a dialog template: control 0 is the dialog's title.
    QString DialogText(int templateId, int controlId) const;
    std::map<int, QString> DialogTexts(int templateId) const;
    // Gives a dialog built for a template this language's texts: the title (control 0) and every child
    // widget named "c<control id>" (its text, or its title for a group box).
    void ApplyDialogTexts(int templateId, QWidget* dialog) const;

    // The resource path of an entry of this set (":/<root>/<name>").
    QString Path(const QString& name) const;

  private:
    QString rccPath_;
    QString root_;
    bool loaded_ = false;
    std::map<int, QString> strings_;
    QJsonObject menus_;
    QJsonObject toolbars_;
    QJsonObject cursors_;
    QJsonObject dialogs_;
};

}  // namespace velloc
