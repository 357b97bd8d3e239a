#include "velloc_app.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "about_dialog.h"
#include "code_page.h"
#include "desktop_launcher.h"
#include "file_utils.h"
#include "language_table.h"
#include "log_categories.h"
#include "main_window_host.h"
#include "message_box.h"
#include "print_setup.h"
#include "process.h"
#include "program_files.h"
#include "recent_file_list.h"
#include "resource_set.h"
#include "single_instance.h"
#include "thread_events.h"
#include "velloc_ids.h"

namespace velloc {
namespace {

constexpr char16_t kProductPage[] = u"https://www.velloc.example/";

void Log(const QString& line) {
    qCInfo(lcApp, "%s", qUtf8Printable(line));
}

}  // namespace

CVellocApp::CVellocApp(int& argc, char** argv)
    : QApplication(argc, argv), recentFiles_(std::make_unique<RecentFileList>()) {
    setApplicationName(QStringLiteral("Velloc"));
    setQuitOnLastWindowClosed(false);  // the main frame ends the loop itself after its close check
    BuildCommands();
    // Core code's ShowMessage reaches the override from the start; before the language is loaded the box
    // keeps Qt's captions.
    // A message from a worker thread (an engine breakdown, a failed image command) is shown by the UI
    // thread. A box with only OK asks nothing: the worker goes on at once. Any other box blocks the
    // worker until the user answered.
    SetMessageSink([this](const MessageRequest& request) {
        if (QThread::currentThread() == thread()) return MessageBox(request);
        if (request.buttons == MessageButtons::Ok) {
            QMetaObject::invokeMethod(
                this, [this, request] { MessageBox(request); }, Qt::QueuedConnection);
            return int(kIdOk);
        }
        int answer = DefaultAnswer(request);
        QMetaObject::invokeMethod(
            this, [&] { answer = MessageBox(request); }, Qt::BlockingQueuedConnection);
        return answer;
    });
}

CVellocApp::~CVellocApp() {
    SetMessageSink({});
    delete host_;
}

CVellocApp* CVellocApp::Instance() {
    return qobject_cast<CVellocApp*>(QCoreApplication::instance());
}

bool CVellocApp::Unattended() {
    return qEnvironmentVariable("VELLOC_UNATTENDED") == QLatin1String("1");
}

const std::u16string& CVellocApp::ProgramFolder() {
    if (programFolder_.empty()) programFolder_ = velloc::ProgramFolder();
    return programFolder_;
}

std::u16string CVellocApp::ConfigPath() {
    return ResolveConfigPath(ProgramFolder());
}

QString CVellocApp::LoadString(int id) const {
    return resources_ ? resources_->String(id) : QString();
}

int CVellocApp::MessageBox(const MessageRequest& request) {
    ++messagesShown_;
    qCInfo(lcApp, "%s", MessageLogLine(request).c_str());
    if (answerHook_) return answerHook_(request);
    if (Unattended()) return DefaultAnswer(request);
    return ShowMessageBox(request, resources_.get(), host_ ? host_->Window() : activeWindow());
}

int CVellocApp::MessageBox(int stringId, MessageButtons buttons, MessageIcon icon) {
    return MessageBox(MessageRequest{LoadString(stringId).toStdU16String(), buttons, icon, stringId});
}

void CVellocApp::PostThreadEvent(int message, quint32 wParam, quint32 lParam) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new ThreadEvent(message, wParam, lParam));
}

bool CVellocApp::RestartRequested(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' ')).contains(QLatin1String("-r"));
}

bool CVellocApp::InitInstance() {
    restarting_ = false;

    // Configuration.
    const std::u16string configPath = ConfigPath();
    if (!config_.Load(configPath)) {
        MessageBox(MessageRequest{u"Failed to load config file !\r\nPath:\t" + configPath, MessageButtons::Ok,
                                  MessageIcon::Stop, -1});
        return false;
    }
    configLoaded_ = true;

    // Interface language.
    if (!LoadLanguage()) {
        MessageBox(MessageRequest{u"Failed to load resource!", MessageButtons::Ok, MessageIcon::Stop, -1});
        return false;
    }

    // Single instance: "-r" anywhere in the command line skips the test.
    const bool restarted = RestartRequested(arguments());
    instance_ = std::make_unique<SingleInstance>(this);
    connect(instance_.get(), &SingleInstance::MessageReceived, this,
            [](int message, quint32 wParam, quint32 lParam) { PostThreadEvent(message, wParam, lParam); });
    connect(instance_.get(), &SingleInstance::FilesReceived, this, &CVellocApp::OpenHandedFiles);
    if (!instance_->Acquire()) {
        if (!restarted) {
            // A second start hands its files (a file manager's "Open with") to the running instance,
            // which opens them and comes to the front; without files it only comes to the front.
            const QStringList files = CommandLineFiles();
            if (!files.isEmpty() && SingleInstance::SendFiles(files)) {
                handedOver_ = true;
                return false;
            }
            SingleInstance::SendFiles({});
            MessageBox(kMsgAlreadyRunning);
            return false;
        }
        instance_->AcquireWhenFree();
    }

    applicationThread_ = QThread::currentThread();
    recentFiles_->Read();

    // The main frame and the document, then the command line.
    if (!hostFactory_) return false;
    host_ = hostFactory_(*this);
    if (!host_) return false;

    QWidget* window = host_->Window();
    window->setAcceptDrops(true);
    // Without a window manager "maximised" is only a hint: start at the size of the screen's work area.
    if (QScreen* screen = window->screen()) window->resize(screen->availableGeometry().size());
    window->showMaximized();
    // A file named on the command line opens once the event loop runs and the views have their real size
    // (the document fits the zoom to its view).
    QMetaObject::invokeMethod(this, &CVellocApp::ProcessCommandLine, Qt::QueuedConnection);
    return true;
}

bool CVellocApp::LoadLanguage() {
    const std::u16string stored = config_.GetString(u"language", cfg::kNormal);
    const LanguageInfo* language = FindLanguage(stored);
    if (!language) return false;
    auto resources = std::make_unique<ResourceSet>();
    if (!resources->Load(QString::fromStdU16String(ProgramFolder() + std::u16string(language->resourceFile))))
        return false;
    languageIndex_ = language->index;
    languageCode_ = QString::fromStdU16String(stored);
    resources_ = std::move(resources);
    setWindowIcon(resources_->Icon(128));
    return true;
}

QStringList CVellocApp::CommandLineFiles() const {
    QStringList files;
    for (const QString& arg : arguments().mid(1))
        if (!arg.startsWith(QLatin1Char('-'))) files << QFileInfo(arg).absoluteFilePath();
    return files;
}

bool CVellocApp::OpenWithReason(const QString& path) {
    // The document says why a picture cannot be opened; a file it turns away without a word (a name it
    // does not take for a picture) gets its message here.
    const int before = messagesShown_;
    if (host_->OpenDocumentFile(path)) return true;
    if (messagesShown_ == before)
        MessageBox(MessageRequest{
            (path + QStringLiteral(" cannot be opened: it is not a BMP, JPEG, PNG or TIFF picture."))
                .toStdU16String(),
            MessageButtons::Ok, MessageIcon::Warning, -1});
    return false;
}

bool CVellocApp::ProcessCommandLine() {
    // The first argument that is not an option names a file to open. A file that cannot be opened says
    // why; the window stays.
    const QStringList files = CommandLineFiles();
    if (!files.isEmpty()) OpenWithReason(files.front());
    return true;
}

void CVellocApp::OpenHandedFiles(const QStringList& paths) {
    if (!host_) return;
    for (const QString& path : paths) {
        Log(QStringLiteral("handed over: %1").arg(path));
        OpenWithReason(path);
    }
    QWidget* window = host_->Window();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

bool CVellocApp::SaveConfig() {
    const std::u16string path = ConfigPath();
    if (config_.Save(path)) return true;
    const QString shown = QString::fromStdU16String(path);
    qCWarning(lcApp, "the configuration could not be saved to %s", qUtf8Printable(shown));
    if (!failedConfigSaves_.contains(shown)) failedConfigSaves_ << shown;
    return false;
}

int CVellocApp::ExitInstance() {
    delete host_;
    host_ = nullptr;
    // A configuration that could not be read is never written back: the old file stays as it was.
    if (configLoaded_ && !restarting_) SaveConfig();
    // Settings that could not be written during the run (or now) are lost: the user is told once.
    if (!failedConfigSaves_.isEmpty())
        MessageBox(MessageRequest{(QStringLiteral("The settings could not be saved to:\r\n") +
                                   failedConfigSaves_.join(QStringLiteral("\r\n")))
                                      .toStdU16String(),
                                  MessageButtons::Ok, MessageIcon::Warning, -1});
    if (resources_) resources_->Unload();
    recentFiles_->Write();
    return 0;
}

int CVellocApp::Run() {
    if (!InitInstance()) {
        ExitInstance();
        return handedOver_ ? 0 : 1;
    }
    const int code = exec();
    const int exitCode = ExitInstance();
    return code != 0 ? code : exitCode;
}

bool CVellocApp::event(QEvent* e) {
    const int type = static_cast<int>(e->type());
    if (ThreadEvent::IsThreadMessage(type)) {
        auto* message = static_cast<ThreadEvent*>(e);
        if (!host_) return true;
        switch (type) {
            case kThreadButton:
                if (message->lParam() == 0) host_->OnButton(static_cast<int>(message->wParam() & 0xFF));
                break;
            case kThreadOperationFinished:
                host_->OnOperationFinished(static_cast<int>(message->wParam()));
                break;
            case kThreadRecognitionFinished:
                host_->OnRecognitionFinished();
                break;
        }
        return true;
    }
    return QApplication::event(e);
}

void CVellocApp::ChangeLanguage(int commandId) {
    const LanguageInfo& language = LanguageForCommand(commandId);
    config_.SetString(u"language", std::u16string(language.code), cfg::kNormal);
    SaveConfig();
    if (MessageBox(kMsgRestartForLanguage, MessageButtons::YesNo, MessageIcon::Question) != kIdYes) return;
    if (host_) host_->SaveModified();
    Restart();
}

bool CVellocApp::Restart() {
    const std::u16string program =
        (restartProgram_.isEmpty() ? applicationFilePath() : restartProgram_).toStdU16String();
    if (RunProcess(u"", u"\"" + program + u"\" -r", false, false, true) != 0) return false;
    restarting_ = true;
    if (!host_) std::exit(-1);
    QMetaObject::invokeMethod(host_->Window(), "close", Qt::QueuedConnection);
    return true;
}

void CVellocApp::ShowHelp() {
    const LanguageInfo* language = LanguageByIndex(languageIndex_);
    if (!language) return;
    const QString path = QString::fromStdU16String(ProgramFolder() + std::u16string(language->helpFile));
    Log(QStringLiteral("help: %1").arg(path));
    if (!QFileInfo::exists(path)) {
        MessageBox(MessageRequest{DesktopLauncher::FailureText(QStringLiteral("xdg-open"), path,
                                                               QStringLiteral("The file does not exist"))
                                      .toStdU16String(),
                                  MessageButtons::Ok, MessageIcon::Warning, -1});
        return;
    }
    DesktopLauncher::Open(path);
}

void CVellocApp::ShowAbout() {
    if (!resources_) return;
    const QString version = QString::fromStdU16String(config_.GetString(u"Version", cfg::kNormal));
    const QString engine = engineVersion_ ? QString::fromStdString(engineVersion_()) : QString();
    QDialog* dialog = CreateAboutDialog(*resources_, version, engine, host_ ? host_->Window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (Unattended()) {
        dialog->show();
        return;
    }
    dialog->exec();
}

void CVellocApp::OpenProductPage() {
    Log(QStringLiteral("open: %1").arg(QString::fromStdU16String(kProductPage)));
    DesktopLauncher::Open(QString::fromStdU16String(kProductPage));
}

void CVellocApp::OpenRecentFile(int index) {
    const QString path = recentFiles_->Entries().value(index);
    if (path.isEmpty() || !host_) return;
    // A file that cannot be opened any more leaves the list, as the framework does.
    if (!host_->OpenDocumentFile(path)) {
        recentFiles_->Remove(index);
        host_->RecentFilesChanged();
    }
}

void CVellocApp::OpenFileWithPrompt() {
    if (!host_) return;
    const QString path = QFileDialog::getOpenFileName(
        host_->Window(), QString(), QString(),
        QStringLiteral("Images (*.bmp *.jpg *.jpeg *.png *.tif *.tiff);;All (*)"));
    if (!path.isEmpty()) host_->OpenDocumentFile(path);
}

void CVellocApp::OpenFolderWithPrompt() {
    if (!host_) return;
    const QString folder = QFileDialog::getExistingDirectory(host_->Window());
    if (folder.isEmpty()) return;
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : files)
        host_->OpenDocumentFile(QDir(folder).filePath(name));
}

void CVellocApp::BuildCommands() {
    commands_.Add(kCmdAbout, [this] { ShowAbout(); });
    commands_.Add(kCmdProductPage, [this] { OpenProductPage(); });
    commands_.Add(kCmdWebSite, [this] { OpenProductPage(); });  // online support: the same page
    commands_.Add(kCmdFileOpen, [this] { OpenFileWithPrompt(); });
    commands_.Add(kCmdOpenFolder, [this] { OpenFolderWithPrompt(); });
    commands_.Add(
        kCmdClearRecentFiles,
        [this] {
            recentFiles_->Clear();
            if (host_) host_->RecentFilesChanged();
        },
        [this] {
            return CommandState{!recentFiles_->Empty(), false};
        });
    commands_.Add(kCmdNew, [this] {
        if (host_) host_->SaveModified();
    });
    commands_.Add(kCmdPrintSetup, [this] { RunPrintSetup(host_ ? host_->Window() : nullptr); });
    commands_.Add(kCmdHelp, [this] { ShowHelp(); });
    commands_.Add(kCmdExit, [this] {
        if (host_) host_->Window()->close();
    });
    for (const LanguageInfo& language : Languages()) {
        const int index = language.index;
        commands_.Add(
            language.command, [this, command = language.command] { ChangeLanguage(command); },
            [this, index] {
                return CommandState{true, languageIndex_ == index};
            });
    }
    for (int i = 0; i < RecentFileList::kSize; ++i) {
        commands_.Add(
            kCmdFirstRecentFile + i, [this, i] { OpenRecentFile(i); },
            [this, i] {
                return CommandState{!recentFiles_->Entries().value(i).isEmpty(), false};
            });
    }
}

}  // namespace velloc
