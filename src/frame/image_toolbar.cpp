/*
 * Builds a toolbar from a resource's command list, where 0 marks a separator. Each other entry
 * gets this bar's own QAction named "cmd<id>", which forwards triggers to the primary action from
 * the ActionSource, plus an image index. The normal, hot and disabled pixmap lists are kept apart
 * from the buttons. ApplyImages rebuilds every icon after SetImages replaces the lists or
 * SetButtonInfo changes one button. SetImages and SetButtonInfo work on the buttons LoadToolBar
 * created, so it must run first.
 */
#include "image_toolbar.h"

#include <QPainter>
#include <QStyleOptionToolBar>

#include "image_strip.h"
#include "resource_set.h"

namespace velloc {
namespace {

// Slice width for the toolbar's own bitmap, the one that has the same id as the toolbar.
constexpr int kOwnImageWidth = 16;

}  // namespace

ImageToolBar::ImageToolBar(const QString& objectName, QWidget* parent) : QToolBar(parent) {
    setObjectName(objectName);
    setMovable(false);
    setFloatable(false);
}

bool ImageToolBar::LoadToolBar(const ResourceSet& resources, int toolbarId, const ActionSource& actions) {
    // The pointer is kept because SetButtonInfo later reads tips from it, so the ResourceSet must
    // outlive this toolbar.
    resources_ = &resources;
    actions_ = actions;
    // Old actions and button records are dropped together, so button indexes keep matching the new
    // resource list.
    clear();
    buttons_.clear();
    const std::vector<int> commands = resources.ToolBar(toolbarId);
    int image = 0;
    for (int command : commands) {
        Button button;
        button.command = command;
        if (command == 0) {
            button.action = addSeparator();
        } else {
            // Image indexes count only real buttons: commands {5, 0, 7} get images 0 and 1, and
            // the separator keeps -1.
            button.image = image++;
            button.action = new QAction(this);
            button.action->setObjectName(QStringLiteral("cmd%1").arg(command));
            button.action->setIconText(resources.CommandTip(command));
            button.action->setToolTip(resources.CommandTip(command));
            button.action->setStatusTip(resources.CommandPrompt(command));
            if (QAction* source = actions(command))
                connect(button.action, &QAction::triggered, source, [source] { source->trigger(); });
            addAction(button.action);
        }
        buttons_.push_back(button);
    }
    normal_ = CutImageStrip(resources.Bitmap(toolbarId), kOwnImageWidth);
    // Hot and disabled images from an earlier SetImages are cleared, so they are never mixed with
    // the freshly cut normal images.
    hot_.clear();
    disabled_.clear();
    if (!normal_.empty()) setIconSize(normal_.front().size());
    ApplyImages();
    // Success depends only on the resource having commands; a missing bitmap still leaves working
    // buttons without icons.
    return !commands.empty();
}

bool ImageToolBar::SetImages(const ResourceSet& resources, int width, int normalId, int hotId,
                             int disabledId) {
    // All strips are cut before anything is assigned, so any failure below returns with the
    // current images untouched.
    std::vector<QPixmap> normal = CutImageStrip(resources.Bitmap(normalId), width);
    std::vector<QPixmap> hot = CutImageStrip(resources.Bitmap(hotId), width);
    std::vector<QPixmap> disabled;
    // With disabledId 0 no disabled list is kept, and QIcon then derives the disabled look from
    // the normal pixmap.
    if (disabledId != 0) {
        disabled = CutImageStrip(resources.Bitmap(disabledId), width);
        if (disabled.empty()) return false;
    }
    if (normal.empty() || hot.empty()) return false;
    normal_ = std::move(normal);
    hot_ = std::move(hot);
    disabled_ = std::move(disabled);
    setIconSize(normal_.front().size());
    ApplyImages();
    return true;
}

void ImageToolBar::SetButtonInfo(int index, int command, int image) {
    // Out-of-range indexes and separators are ignored, because separators have no forwarding
    // action to rewire.
    if (index < 0 || index >= ButtonCount() || buttons_[index].command == 0) return;
    Button& button = buttons_[index];
    button.command = command;
    button.image = image;
    button.action->setObjectName(QStringLiteral("cmd%1").arg(command));
    if (resources_) {
        button.action->setIconText(resources_->CommandTip(command));
        button.action->setToolTip(resources_->CommandTip(command));
        button.action->setStatusTip(resources_->CommandPrompt(command));
    }
    // Every triggered connection of this action is dropped before rewiring, so the previous
    // command's forwarder no longer runs.
    disconnect(button.action, &QAction::triggered, nullptr, nullptr);
    if (QAction* source = actions_ ? actions_(command) : nullptr)
        connect(button.action, &QAction::triggered, source, [source] { source->trigger(); });
    // All icons are rebuilt, not only this button's, since the lists are shared by index.
    ApplyImages();
}

int ImageToolBar::ButtonCommand(int index) const {
    return index >= 0 && index < ButtonCount() ? buttons_[index].command : 0;
}

int ImageToolBar::ButtonImage(int index) const {
    return index >= 0 && index < ButtonCount() ? buttons_[index].image : -1;
}

QWidget* ImageToolBar::ButtonWidget(int index) const {
    if (index < 0 || index >= ButtonCount() || buttons_[index].command == 0) return nullptr;
    return widgetForAction(buttons_[index].action);
}

QAction* ImageToolBar::ButtonAction(int index) const {
    return index >= 0 && index < ButtonCount() ? buttons_[index].action : nullptr;
}

void ImageToolBar::ApplyImages() {
    for (const Button& button : buttons_) {
        if (button.command == 0) continue;
        QIcon icon;
        const auto at = [&](const std::vector<QPixmap>& list) {
            // An image index outside a list yields a null pixmap, and that icon state is then
            // simply not added.
            return button.image >= 0 && button.image < int(list.size()) ? list[button.image] : QPixmap();
        };
        if (!at(normal_).isNull()) icon.addPixmap(at(normal_), QIcon::Normal);
        if (!at(hot_).isNull()) icon.addPixmap(at(hot_), QIcon::Active);
        if (!at(disabled_).isNull()) icon.addPixmap(at(disabled_), QIcon::Disabled);
        button.action->setIcon(icon);
    }
}

void ImageToolBar::paintEvent(QPaintEvent* event) {
    // When transparent, the bar skips painting its panel; its buttons are child widgets and still
    // paint themselves.
    if (!transparent_) QToolBar::paintEvent(event);
}

}  // namespace velloc
