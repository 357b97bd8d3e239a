#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLockFile;
class QTimer;

namespace velloc {

// Keeps the program to one running instance: a lock file named "marvoly20090917152502" in the user's
// runtime folder, held for the life of the process, and a local socket server of the same name through
// which other processes post kThreadButton (button codes). UI thread only.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    static constexpr char kName[] = "marvoly20090917152502";

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and starts the server. False when another instance holds the lock.
    bool Acquire();
    // After "-r": keeps trying in the background until the previous instance has ended, then serves.
    void AcquireWhenFree();
    bool Holding() const { return holding_; }

    static QString LockPath();
    static QString ServerPath();
    // Sends a thread message to the running instance. False when none answers within the timeout.
    static bool Send(int message, quint32 wParam, quint32 lParam, int timeoutMs = 3000);
    // Hands files (absolute paths) to the running instance, which opens them and raises its window; with
    // no files it only raises the window. False when none answers within the timeout.
    static bool SendFiles(const QStringList& paths, int timeoutMs = 3000);

  signals:
    // A message from another process (only kThreadButton is accepted).
    void MessageReceived(int message, quint32 wParam, quint32 lParam);
    // Files handed over by a second start (possibly none): open them and raise the window.
    void FilesReceived(const QStringList& paths);

  private:
    bool StartServer();
    void ReadClient();

    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    QTimer* retry_ = nullptr;
    bool holding_ = false;
};

}  // namespace velloc
