/*
 * Mounts a compiled Qt resource file under a root unique to each ResourceSet. It reads lang.json
 * and layout.json into string, menu, dialog, toolbar and cursor tables. Lookups give results only
 * after a successful Load. Unload, which Load and the destructor also run, unregisters the file
 * and empties every table. Bitmaps, icons and cursors are read by id from the mounted tree on
 * demand, e.g. ":/velloc-res1/icon/5.png".
 */
#include "resource_set.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmap>
#include <QResource>
#include <QWidget>
#include <atomic>

namespace velloc {
namespace {

// Each instance takes the next number, so two sets loaded at once mount at different roots.
std::atomic<int> nextRoot{1};

// A missing or unreadable file, or JSON whose top level is not an object, gives an empty object.
QJsonObject ReadJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The string "-" is a separator, an [id, text] array is a command, and an object with "text" and
// "items" is a popup whose items are parsed recursively. Any other value gives a default item.
MenuItemSpec ParseItem(const QJsonValue& value) {
    MenuItemSpec item;
    if (value.isString() && value.toString() == QLatin1String("-")) {
        item.separator = true;
    } else if (value.isArray()) {
        const QJsonArray pair = value.toArray();
        item.id = pair.at(0).toInt();
        item.text = pair.at(1).toString();
    } else if (value.isObject()) {
        const QJsonObject popup = value.toObject();
        item.popup = true;
        item.text = popup.value(QLatin1String("text")).toString();
        for (const QJsonValue& child : popup.value(QLatin1String("items")).toArray())
            item.items.push_back(ParseItem(child));
    }
    return item;
}

}  // namespace

ResourceSet::ResourceSet() : root_(QStringLiteral("/velloc-res%1").arg(nextRoot++)) {}

ResourceSet::~ResourceSet() {
    Unload();
}

QString ResourceSet::Path(const QString& name) const {
    return QLatin1Char(':') + root_ + QLatin1Char('/') + name;
}

bool ResourceSet::Load(const QString& rccPath) {
    Unload();
    // The file's tree is registered under root_, which Path() prefixes with ':'.
    if (!QFile::exists(rccPath) || !QResource::registerResource(rccPath, root_)) return false;
    rccPath_ = rccPath;
    const QJsonObject lang = ReadJson(Path(QStringLiteral("lang.json")));
    const QJsonObject layout = ReadJson(Path(QStringLiteral("layout.json")));
    const QJsonObject strings = lang.value(QLatin1String("strings")).toObject();
    // A file without strings counts as not loaded and is unmounted again.
    if (strings.isEmpty()) {
        QResource::unregisterResource(rccPath_, root_);
        rccPath_.clear();
        return false;
    }
    for (auto it = strings.begin(); it != strings.end(); ++it)
        strings_[it.key().toInt()] = it.value().toString();
    menus_ = lang.value(QLatin1String("menus")).toObject();
    dialogs_ = lang.value(QLatin1String("dialogs")).toObject();
    toolbars_ = layout.value(QLatin1String("toolbars")).toObject();
    cursors_ = layout.value(QLatin1String("cursors")).toObject();
    loaded_ = true;
    return true;
}

void ResourceSet::Unload() {
    if (!rccPath_.isEmpty()) QResource::unregisterResource(rccPath_, root_);
    rccPath_.clear();
    loaded_ = false;
    strings_.clear();
    menus_ = toolbars_ = cursors_ = dialogs_ = QJsonObject();
}

QString ResourceSet::String(int id) const {
    auto it = strings_.find(id);
    // An unknown id gives a null QString.
    return it == strings_.end() ? QString() : it->second;
}

std::vector<int> ResourceSet::StringIds() const {
    std::vector<int> ids;
    for (const auto& [id, text] : strings_)
        ids.push_back(id);
    return ids;
}

QString ResourceSet::CommandPrompt(int id) const {
    // The prompt is the text before the first newline and the tip is the rest. "Open a file\nOpen"
    // gives prompt "Open a file" and tip "Open". Text without a newline is all prompt, with an
    // empty tip.
    return String(id).section(QLatin1Char('\n'), 0, 0);
}

QString ResourceSet::CommandTip(int id) const {
    const QString text = String(id);
    return text.contains(QLatin1Char('\n')) ? text.section(QLatin1Char('\n'), 1) : QString();
}

std::vector<MenuItemSpec> ResourceSet::Menu(int id) const {
    std::vector<MenuItemSpec> popups;
    // Menus are keyed by the decimal id; a missing menu gives an empty vector.
    for (const QJsonValue& value : menus_.value(QString::number(id)).toArray())
        popups.push_back(ParseItem(value));
    return popups;
}

std::vector<int> ResourceSet::ToolBar(int id) const {
    std::vector<int> buttons;
    for (const QJsonValue& value : toolbars_.value(QString::number(id)).toArray())
        buttons.push_back(value.toInt());
    return buttons;
}

QImage ResourceSet::Bitmap(int id) const {
    // A missing bitmap file gives a null QImage.
    if (!loaded_) return {};
    return QImage(Path(QStringLiteral("bitmap/%1.bmp").arg(id)));
}

QIcon ResourceSet::Icon(int id) const {
    const QString path = Path(QStringLiteral("icon/%1.png").arg(id));
    if (!loaded_ || !QFile::exists(path)) return {};
    return QIcon(QPixmap(path));
}

bool ResourceSet::HasCursor(int id) const {
    return loaded_ && QFile::exists(Path(QStringLiteral("cursor/%1.png").arg(id)));
}

QCursor ResourceSet::Cursor(int id) const {
    // Without a cursor image, the arrow cursor is used. The hot spot comes from the cursors table
    // and is 0,0 when absent.
    if (!HasCursor(id)) return QCursor(Qt::ArrowCursor);
    const QJsonObject info = cursors_.value(QString::number(id)).toObject();
    const QPixmap pixmap(Path(QStringLiteral("cursor/%1.png").arg(id)));
    return QCursor(pixmap, info.value(QLatin1String("hotX")).toInt(),
                   info.value(QLatin1String("hotY")).toInt());
}

QString ResourceSet::DialogText(int templateId, int controlId) const {
    return dialogs_.value(QString::number(templateId))
        .toObject()
        .value(QString::number(controlId))
        .toString();
}

std::map<int, QString> ResourceSet::DialogTexts(int templateId) const {
    std::map<int, QString> texts;
    const QJsonObject dialog = dialogs_.value(QString::number(templateId)).toObject();
    for (auto it = dialog.begin(); it != dialog.end(); ++it)
        texts[it.key().toInt()] = it.value().toString();
    return texts;
}

void ResourceSet::ApplyDialogTexts(int templateId, QWidget* dialog) const {
    for (const auto& [control, text] : DialogTexts(templateId)) {
        // Control 0 stands for the dialog's own window title.
        if (control == 0) {
            dialog->setWindowTitle(text);
            continue;
        }
        QWidget* child = dialog->findChild<QWidget*>(QStringLiteral("c%1").arg(control));
        if (!child) continue;
        // Labels and buttons show a "text", group boxes a "title".
        if (child->metaObject()->indexOfProperty("text") >= 0)
            child->setProperty("text", text);
        else if (child->metaObject()->indexOfProperty("title") >= 0)
            child->setProperty("title", text);
    }
}

}  // namespace velloc
