/*
 * Keeps the program to one running instance with a lock file and a local socket, both kept in the
 * runtime folder. Acquire takes the lock and then starts the server, and AcquireWhenFree retries
 * Acquire every 500 ms until it succeeds. Other processes call the static Send or SendFiles, each
 * of which connects, writes one newline-terminated line and disconnects. The server reads each
 * line either as a "files" line, emitted as FilesReceived, or as three decimal numbers, emitted as
 * MessageReceived only for kButton.
 */
#include "single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#include "thread_events.h"

namespace velloc {
namespace {

// Falls back to the temporary folder when the platform names no runtime location. mkpath makes
// sure the folder exists before the lock file and socket are created there; its result is ignored.
QString RuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    QDir().mkpath(folder);
    return folder;
}

}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

QString SingleInstance::LockPath() {
    return RuntimeFolder() + QLatin1Char('/') + QLatin1String(kName) + ".lock";
}

QString SingleInstance::ServerPath() {
    return RuntimeFolder() + QLatin1Char('/') + QLatin1String(kName) + ".socket";
}

bool SingleInstance::Acquire() {
    // Repeated calls return at once, so the retry timer never creates a second lock object or
    // server once the lock is held.
    if (holding_) return true;
    if (!lock_) {
        lock_ = std::make_unique<QLockFile>(LockPath());
        lock_->setStaleLockTime(0);  // a lock whose process has gone is stale at once
    }
    // A timeout of 0 tries once without waiting and fails while another live process holds the
    // lock.
    if (!lock_->tryLock(0)) return false;
    holding_ = true;
    StartServer();
    return true;
}

void SingleInstance::AcquireWhenFree() {
    // Only one retry timer runs, and none is started when the lock is already held.
    if (holding_ || retry_) return;
    retry_ = new QTimer(this);
    retry_->setInterval(500);
    // The timer is deleted with deleteLater because this lambda runs inside the timer's own
    // timeout signal.
    connect(retry_, &QTimer::timeout, this, [this] {
        if (Acquire()) {
            retry_->stop();
            retry_->deleteLater();
            retry_ = nullptr;
        }
    });
    retry_->start();
}

bool SingleInstance::StartServer() {
    // We hold the lock, so a socket file left behind belongs to an instance that has ended.
    QLocalServer::removeServer(ServerPath());
    server_ = new QLocalServer(this);
    // UserAccessOption limits connections to processes of the same user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(ServerPath())) return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // Loops until no connection is pending, because one newConnection signal can stand for
        // several clients.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            // Each socket is deleted once its peer disconnects; until then it is a child of the
            // server.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // canReadLine waits for a complete line; a partial line stays buffered until the
                // next readyRead.
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine().trimmed();
                    // "files" followed by one base64 UTF-8 path per field (a second start's files).
                    if (line == "files" || line.startsWith("files ")) {
                        QStringList paths;
                        // A line "files A B" gives two base64 fields that are decoded separately;
                        // a bare "files" emits an empty list, which still raises the window.
                        const QList<QByteArray> parts = line.split(' ');
                        for (qsizetype i = 1; i < parts.size(); ++i) {
                            const QString path = QString::fromUtf8(QByteArray::fromBase64(parts[i]));
                            if (!path.isEmpty()) paths << path;
                        }
                        emit FilesReceived(paths);
                        continue;
                    }
                    const QList<QByteArray> fields = line.split(' ');
                    // A message line must have exactly three fields, such as "<kButton> 5 0"; any
                    // other count is skipped.
                    if (fields.size() != 3) continue;
                    bool ok1 = false, ok2 = false, ok3 = false;
                    const int message = fields[0].toInt(&ok1);
                    const quint32 wParam = fields[1].toUInt(&ok2);
                    const quint32 lParam = fields[2].toUInt(&ok3);
                    // Well-formed lines carrying any other message number are dropped.
                    if (ok1 && ok2 && ok3 && message == ThreadEvent::kButton)
                        emit MessageReceived(message, wParam, lParam);
                }
            });
        }
    });
    return true;
}

bool SingleInstance::Send(int message, quint32 wParam, quint32 lParam, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(ServerPath());
    // Needs no instance: it fails when no server listens at ServerPath or none accepts within the
    // timeout.
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(QByteArray::number(message) + ' ' + QByteArray::number(wParam) + ' ' +
                 QByteArray::number(lParam) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    // Waits only while the socket is still connected, so the server can read the line before this
    // socket is destroyed.
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::SendFiles(const QStringList& paths, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(ServerPath());
    if (!socket.waitForConnected(timeoutMs)) return false;
    // Base64 keeps spaces inside a path from splitting it into several fields on the server side.
    QByteArray line = "files";
    for (const QString& path : paths)
        line += ' ' + path.toUtf8().toBase64();
    socket.write(line + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

}  // namespace velloc
