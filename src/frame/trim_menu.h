#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QMenuBar;

namespace velloc {

class ResourceSet;
class TrimMenuStyle;
struct MenuItemSpec;

// The owner-drawn menu: builds the popups of a menu resource (the menu bar's own entries stay plain
// text), keeps a record per item (text, command, image), gives commands the images of a toolbar and
// answers the mnemonics of its popups. The main frame owns one for menu 128; context menus own their
// own. UI thread only.
class TrimMenu : public QObject {
    Q_OBJECT
  public:
    struct ItemRecord {
        QString text;
        int command = 0;  // 0 for separators and popups
        QMenu* submenu = nullptr;
        bool separator = false;
        int image = -1;  // index into the item images, -1 for none
    };
    // Gives the action of a command id (shared with the toolbars' state updates).
    using ActionSource = std::function<QAction*(int id)>;

    // Program-wide image size of item images: 16 x 15 until the main frame sets 16 x 16.
    static void SetImageSize(QSize size);
    static QSize ImageSize();

    explicit TrimMenu(QObject* parent = nullptr);
    ~TrimMenu() override;

    // Builds the popups of a menu resource into a menu bar. False when the set has no such menu.
    bool LoadMenu(const ResourceSet& resources, int menuId, QMenuBar* bar, const ActionSource& actions);
    // Builds the popups of a menu resource without a bar (context menus). False when there is none.
    bool LoadPopups(const ResourceSet& resources, int menuId, QWidget* parent, const ActionSource& actions);
    // Top-level popups in order.
    const std::vector<QMenu*>& Popups() const { return popups_; }

    // Cuts the bitmap into images of ImageSize() (RGB 77, 176, 236 transparent) and gives each command
    // that has a button in the toolbar and an item in a menu the button's image. False when the toolbar or
    // bitmap is missing (the items keep no image).
    bool LoadToolbarImages(const ResourceSet& resources, int toolbarId, int bitmapId);

    // True for the popups and submenus this menu made.
    bool IsOwnedMenu(const QMenu* menu) const;
    const ItemRecord* Record(const QAction* action) const;

    // Popup initialisation: every current item of the popup gets a record (existing ones keep theirs with
    // the text refreshed). Called when a popup opens.
    void InitPopup(QMenu* menu);
    // A typed character in a popup: the first item whose text holds "&" + the character (ignoring case)
    // is executed. False when none does; the popup then stays open.
    bool MenuChar(QMenu* menu, QChar character);

    // The style the popups draw with.
    TrimMenuStyle* Style() const { return style_.get(); }

  private:
    QMenu* BuildPopup(const MenuItemSpec& popupItem, QWidget* parent, const ActionSource& actions);
    void AddRecord(QAction* action, const ItemRecord& record);

    std::unique_ptr<TrimMenuStyle> style_;
    std::vector<QMenu*> popups_;
    std::vector<QPointer<QMenu>> owned_;
    std::map<const QAction*, ItemRecord> records_;
    std::vector<QPixmap> images_;
};

// A popup of TrimMenu: forwards popup initialisation and typed characters to its owner.
class TrimPopup : public QMenu {
    Q_OBJECT
  public:
    TrimPopup(TrimMenu* owner, const QString& title, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TrimMenu* owner_;
};

}  // namespace velloc
