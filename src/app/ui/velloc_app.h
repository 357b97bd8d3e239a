#pragma once

#include <QApplication>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <string>

#include "command_table.h"
#include "config_file.h"
#include "message_sink.h"

namespace velloc {

class MainWindowHost;
class RecentFileList;
class ResourceSet;
class SingleInstance;

// The program's application object: start-up, language, single instance, message boxes, help, About
// box, thread events and the exit steps. One instance, created by main() on the UI thread; every member
// is UI-thread only except PostThreadEvent.
class CVellocApp : public QApplication, public CommandOwner {
    Q_OBJECT
  public:
    CVellocApp(int& argc, char** argv);
    ~CVellocApp() override;

    static CVellocApp* Instance();

    // Start-up steps in order. False when start-up ended; its message was shown (and logged).
    bool InitInstance();
    // Exit steps; returns the exit code.
    int ExitInstance();
    // InitInstance, the event loop while it succeeded, ExitInstance. The program's exit code.
    int Run();

    // The folder of the program file with a trailing "/". Tests may set another before start-up.
    const std::u16string& ProgramFolder();
    void SetProgramFolder(const std::u16string& folder) { programFolder_ = folder; }
    QString ProgramFolderQ() { return QString::fromStdU16String(ProgramFolder()); }
    // The configuration store and the file it was loaded from.
    ConfigFile& Config() { return config_; }
    std::u16string ConfigPath();
    // Writes the configuration to its file. A failure is logged and remembered: ExitInstance shows every
    // file that could not be written, once.
    bool SaveConfig();
    const QStringList& FailedConfigSaves() const { return failedConfigSaves_; }

    // 1 to 5 (en, ch, cht, pg, jp) once the language is chosen, else 0; the code exactly as stored.
    int LanguageIndex() const { return languageIndex_; }
    const QString& LanguageCode() const { return languageCode_; }
    // Text of a string id in the interface language; empty when there is none.
    QString LoadString(int id) const;
    // The loaded resource set, or null before the language step.
    const ResourceSet* Resources() const { return resources_.get(); }
    RecentFileList& RecentFiles() { return *recentFiles_; }

    // The message-box override: every box of the program comes here (also core code's ShowMessage).
    int MessageBox(const MessageRequest& request);
    int MessageBox(int stringId, MessageButtons buttons = MessageButtons::Ok,
                   MessageIcon icon = MessageIcon::None);

    // Thread events (ThreadMessage, and any other number): posted to the application object from any
    // thread; handled on the UI thread in the event loop.
    static void PostThreadEvent(int message, quint32 wParam, quint32 lParam);
    // The UI thread, target of the thread events; null before start-up step 6.
    QThread* ApplicationThread() const { return applicationThread_; }

    // The main window side of the application (main frame and document), created at start-up step 9.
    using HostFactory = std::function<MainWindowHost*(CVellocApp& app)>;
    void SetHostFactory(HostFactory factory) { hostFactory_ = std::move(factory); }
    MainWindowHost* Host() const { return host_; }
    // Where the About box gets the OCR engine's version string.
    void SetEngineVersionSource(std::function<std::string()> source) { engineVersion_ = std::move(source); }
    // Tests: answers message boxes instead of the user (after they were logged).
    using AnswerHook = std::function<int(const MessageRequest&)>;
    void SetAnswerHook(AnswerHook hook) { answerHook_ = std::move(hook); }

    // The kCmdLanguage* commands: writes the code, saves the configuration at once, asks
    // kMsgRestartForLanguage and restarts on Yes.
    void ChangeLanguage(int commandId);
    // Starts a new instance with "-r" and closes this one without saving the configuration. False when
    // the new process could not start (the error box was shown).
    bool Restart();
    bool Restarting() const { return restarting_; }
    // The program the restart starts; the running program file unless set (tests).
    void SetRestartProgram(QString program) { restartProgram_ = std::move(program); }
    // True when "-r" appears anywhere in the arguments after the program name (also inside a path).
    static bool RestartRequested(const QStringList& arguments);
    // Opens the help page of the interface language.
    void ShowHelp();
    void ShowAbout();
    // Opens the product web page.
    void OpenProductPage();

    CommandTable& Commands() override { return commands_; }

    // Unattended runs (VELLOC_UNATTENDED=1): message boxes are logged and answered with their default
    // button, nothing opens a browser.
    static bool Unattended();

  protected:
    bool event(QEvent* e) override;

  private:
    bool LoadLanguage();
    bool ProcessCommandLine();
    // The file arguments (not options) as absolute paths.
    QStringList CommandLineFiles() const;
    // Opens a file as the document; a failure always shows a message. False when it did not open.
    bool OpenWithReason(const QString& path);
    void OpenHandedFiles(const QStringList& paths);
    void OpenRecentFile(int index);
    void BuildCommands();
    void OpenFileWithPrompt();
    void OpenFolderWithPrompt();

    std::u16string programFolder_;
    ConfigFile config_;
    bool configLoaded_ = false;
    QStringList failedConfigSaves_;
    std::unique_ptr<ResourceSet> resources_;
    int languageIndex_ = 0;
    QString languageCode_;
    QThread* applicationThread_ = nullptr;
    bool restarting_ = false;
    bool handedOver_ = false;
    int messagesShown_ = 0;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<RecentFileList> recentFiles_;
    HostFactory hostFactory_;
    std::function<std::string()> engineVersion_;
    AnswerHook answerHook_;
    QString restartProgram_;
    MainWindowHost* host_ = nullptr;
    CommandTable commands_;
};

}  // namespace velloc
