/*
 * Keeps four paths, newest first, mirrored in an INI group through QSettings. Add and Remove
 * change the list, write it back, and emit changed only when the entries differ from before. Read
 * replaces the list from the file.
 */
#include "recent_file_list.h"

#include <QSettings>

#include "file_utils.h"

namespace velloc {
namespace {

constexpr char kGroup[] = "Local AppWizard-Generated Applications/Velloc/Recent File List";

}  // namespace

RecentFileList::RecentFileList(QString iniPath) : iniPath_(std::move(iniPath)) {
    // An empty path selects "profile.ini" in the user's configuration folder.
    if (iniPath_.isEmpty()) iniPath_ = QString::fromStdU16String(UserConfigFolder()) + "profile.ini";
    // Padding to kSize lets Entries() and Empty() index slots 0 to 3 even before Read.
    for (int i = 0; i < kSize; ++i)
        entries_.append(QString());
}

void RecentFileList::Read() {
    QSettings settings(iniPath_, QSettings::IniFormat);
    settings.beginGroup(kGroup);
    QStringList read;
    for (int i = 0; i < kSize; ++i) {
        const QString path = settings.value(QStringLiteral("File%1").arg(i + 1)).toString();
        // Gaps close up: File1 missing and File2 "a" give "a", "", "", "".
        if (!path.isEmpty()) read.append(path);
    }
    while (read.size() < kSize)
        read.append(QString());
    const QStringList before = entries_;
    entries_ = read;
    Notify(before);
}

void RecentFileList::Notify(const QStringList& before) {
    if (entries_ != before) emit changed();
}

void RecentFileList::Write() const {
    QSettings settings(iniPath_, QSettings::IniFormat);
    settings.beginGroup(kGroup);
    for (int i = 0; i < kSize; ++i) {
        // Empty slots are removed from the file rather than written as empty values.
        if (entries_[i].isEmpty())
            settings.remove(QStringLiteral("File%1").arg(i + 1));
        else
            settings.setValue(QStringLiteral("File%1").arg(i + 1), entries_[i]);
    }
}

void RecentFileList::Add(const QString& path) {
    if (path.isEmpty()) return;
    const QStringList before = entries_;
    // Removing first moves a listed path to the front instead of duplicating it. [a,b,c,d] plus c
    // gives [c,a,b,d]; plus e gives [e,a,b,c].
    entries_.removeAll(path);
    entries_.prepend(path);
    while (entries_.size() > kSize)
        entries_.removeLast();
    while (entries_.size() < kSize)
        entries_.append(QString());
    Write();
    Notify(before);
}

void RecentFileList::Remove(int index) {
    if (index < 0 || index >= kSize) return;
    const QStringList before = entries_;
    entries_.removeAt(index);
    // The appended empty slot keeps the length at kSize.
    entries_.append(QString());
    Write();
    Notify(before);
}

void RecentFileList::Clear() {
    for (int i = 0; i < kSize; ++i)
        Remove(0);
}

}  // namespace velloc
