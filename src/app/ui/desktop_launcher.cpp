/*
 * Starts xdg-open or xdg-email with posix_spawnp and reaps each child on a detached thread, so the
 * UI thread never blocks on it. A spawn failure is shown at once. A non-zero exit is carried back
 * to the UI thread by a queued call on the application object, where FailureText builds the
 * message. A process-wide hook can replace the program to run. When no hook is set,
 * VELLOC_UNATTENDED=1 turns each launch into a log line.
 */
#include "desktop_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "log_categories.h"
#include "message_sink.h"

extern char** environ;

namespace velloc {
namespace {

// Function-local static, empty until SetProgramHook stores a function.
DesktopLauncher::ProgramHook& Hook() {
    static DesktopLauncher::ProgramHook hook;
    return hook;
}

void ShowFailure(const QString& helper, const QString& target, const QString& reason) {
    ShowMessage(DesktopLauncher::FailureText(helper, target, reason).toStdU16String(), MessageButtons::Ok,
                MessageIcon::Warning);
}

// Starts the helper and reaps it on a thread of its own; a failure is reported on the UI thread.
void Launch(const QString& helper, const QStringList& arguments, const QString& target) {
    // Unattended runs log what would open and start nothing (unless a test put its own program in).
    if (!Hook() && qEnvironmentVariable("VELLOC_UNATTENDED") == QLatin1String("1")) {
        qCInfo(lcApp, "%s: %s", qPrintable(helper), qPrintable(target));
        return;
    }
    // Failure messages still name the helper, not the replacement program.
    QString program = helper;
    if (Hook()) {
        const QString replaced = Hook()(helper);
        if (!replaced.isEmpty()) program = replaced;
    }
    // args owns the strings and argv points into them, so args must stay alive and unchanged until
    // the spawn call.
    std::vector<std::string> args{program.toStdString()};
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // posix_spawnp needs a null-terminated vector; argv[0] is also the program it searches for in
    // PATH.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns the error number itself rather than setting errno, hence
        // strerror(rc).
        ShowFailure(helper, target,
                    QStringLiteral("%1 cannot be started (%2)")
                        .arg(helper, QString::fromLocal8Bit(std::strerror(rc))));
        return;
    }
    // QPointer turns null if the application object is destroyed before the child ends; the thread
    // then drops the report.
    QPointer<QCoreApplication> app = QCoreApplication::instance();
    std::thread([pid, app, helper, target] {
        int status = 0;
        // Waiting is retried while a signal interrupts waitpid.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
        // A child that did not exit normally, e.g. one killed by a signal, has no exit status and
        // is reported with code -1.
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // xdg-utils: 2 bad arguments, 3 no tool found, 4 the action failed.
        QString reason = code == 3 ? QStringLiteral("the desktop has no program for it")
                                   : QStringLiteral("%1 ended with code %2").arg(helper).arg(code);
        if (!app) return;
        // Queued so that ShowFailure runs on the application object's thread, the UI thread.
        QMetaObject::invokeMethod(
            app, [helper, target, reason] { ShowFailure(helper, target, reason); }, Qt::QueuedConnection);
    }).detach();
}

}  // namespace

void DesktopLauncher::SetProgramHook(ProgramHook hook) {
    Hook() = std::move(hook);
}

QString DesktopLauncher::FailureText(const QString& helper, const QString& target, const QString& reason) {
    const QString what = helper == QLatin1String("xdg-email") ? QStringLiteral("Cannot send by e-mail:")
                                                              : QStringLiteral("Cannot open");
    return QStringLiteral("%1 %2\n%3.").arg(what, target, reason);
}

void DesktopLauncher::Open(const QString& target) {
    Launch(QStringLiteral("xdg-open"), {target}, target);
}

void DesktopLauncher::Mail(const QStringList& files) {
    QStringList arguments;
    // Files a.png and b.png give "--attach a.png --attach b.png", and the target text "a.png,
    // b.png".
    for (const QString& file : files)
        arguments << QStringLiteral("--attach") << file;
    Launch(QStringLiteral("xdg-email"), arguments, files.join(QStringLiteral(", ")));
}

}  // namespace velloc
