#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace velloc {

// The recently-used file list: four entries, newest first, kept in an INI file of the user's
// configuration folder (group "Recent File List", keys File1 to File4, below the profile key
// "Local AppWizard-Generated Applications"). UI thread only.
class RecentFileList : public QObject {
    Q_OBJECT
  public:
    static constexpr int kSize = 4;

    // iniPath empty: the user's configuration folder + "profile.ini".
    explicit RecentFileList(QString iniPath = {});

    void Read();
    void Write() const;

    // The entries, always kSize long; unused slots are empty.
    const QStringList& Entries() const { return entries_; }
    bool Empty() const { return entries_.front().isEmpty(); }
    // Puts a path first (moving it up when it is already listed).
    void Add(const QString& path);
    // Removes one entry; the ones after it move up.
    void Remove(int index);
    // Removes entry 0 as many times as the list has slots.
    void Clear();
    const QString& IniPath() const { return iniPath_; }

  signals:
    // After every change of the entries: the menus that show them are rebuilt.
    void changed();

  private:
    void Notify(const QStringList& before);
    QString iniPath_;
    QStringList entries_;
};

}  // namespace velloc
