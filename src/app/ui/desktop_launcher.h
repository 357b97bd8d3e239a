#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace velloc {

// Hands files and addresses to the desktop's helper programs: "xdg-open" (web pages, help pages, an image
// for the image editor) and "xdg-email" (a new mail with attachments). The helper runs on its own and is
// never waited for on the UI thread; when it cannot be started or ends with a failure (no browser, no
// mail program, no application for the file), a message box names what could not be opened and why.
// UI thread only.
class DesktopLauncher {
  public:
    // Opens a file path or web address in the application the desktop has for it.
    static void Open(const QString& target);
    // Starts a new mail in the desktop's mail program with the files attached.
    static void Mail(const QStringList& files);

    // Tests: the program run in place of a helper ("xdg-open", "xdg-email"); an empty result keeps the
    // helper. An empty function restores the helpers.
    using ProgramHook = std::function<QString(const QString& helper)>;
    static void SetProgramHook(ProgramHook hook);
    // The text shown when a helper failed: what could not be done, the target, and the reason.
    static QString FailureText(const QString& helper, const QString& target, const QString& reason);
};

}  // namespace velloc
