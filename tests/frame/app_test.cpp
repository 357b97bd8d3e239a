/*
 * Exercises the application-level pieces outside the main frame: language lookup, the restart
 * flag, the button-code decision table, the recent-file profile, the language-aware message box,
 * the About box, the link label, config saving, language switching with restart, cross-thread
 * messages and desktop launches. Several tests share the TestShell application, where
 * TestShell::Answer() stands in for the user's reply and TestShell::Messages() records each
 * request. That state outlives a test, so tests clear the recorder first and set the answer hook
 * back to null when done. Tests that show a real modal box arm a zero-delay timer before the
 * blocking call, so the timer fires inside the box's own event loop.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "about_dialog.h"
#include "button_codes.h"
#include "config_file.h"
#include "desktop_launcher.h"
#include "language_table.h"
#include "main_window_host.h"
#include "message_box.h"
#include "recent_file_list.h"
#include "resource_set.h"
#include "shell_fixture.h"
#include "static_link.h"
#include "velloc_app.h"

namespace velloc {
namespace {

// Each row gives the index FindLanguage should find, or 0 for a null result. The rows show
// matching ignores case ("EN" finds en) but is exact otherwise: "chs", "e" and " en" find nothing,
// so there is no prefix matching or trimming.
TEST(LanguageTable, CodesMatchWithoutRegardToCaseInTableOrder) {
    struct Row {
        std::u16string code;
        int index;
    };
    for (const Row& row : std::vector<Row>{{u"en", 1},
                                           {u"EN", 1},
                                           {u"Ch", 2},
                                           {u"CHT", 3},
                                           {u"pG", 4},
                                           {u"jp", 5},
                                           {u"chs", 0},
                                           {u"", 0},
                                           {u"e", 0},
                                           {u" en", 0}}) {
        const LanguageInfo* language = FindLanguage(row.code);
        // A null pointer is compared as 0, so rows expecting 0 check that no entry matched.
        EXPECT_EQ(language ? language->index : 0, row.index);
    }
    // Command 32880 selects the language whose code is "pg", the same command the language-change
    // test runs.
    EXPECT_EQ(LanguageForCommand(32880).code, u"pg");
    EXPECT_EQ(LanguageForCommand(12345).code, u"ch");  // an unknown command counts as "ch"
    // Each language carries its own recentMenuPosition, so the position differs between languages.
    EXPECT_EQ(LanguageByIndex(5)->recentMenuPosition, 14);
    EXPECT_EQ(LanguageByIndex(3)->recentMenuPosition, 13);
}

// The rows show a case-sensitive search for "-r" inside each argument after the first.
// "/scans/a-report.jpg" counts because it contains "-r", while "-R" does not. "/opt/x-r/velloc" is
// skipped because it is the program name. "-" followed by "r" fails because the match never spans
// two arguments.
TEST(RestartFlag, MinusRAnywhereAfterTheProgramName) {
    struct Row {
        QStringList args;
        bool restart;
    };
    for (const Row& row : std::vector<Row>{{{"velloc"}, false},
                                           {{"velloc", "-r"}, true},
                                           {{"velloc", "/scans/a-report.jpg"}, true},
                                           {{"velloc", "--r"}, true},
                                           {{"velloc", "-R"}, false},
                                           {{"/opt/x-r/velloc"}, false},
                                           {{"velloc", "-", "r"}, false}})
        EXPECT_EQ(CVellocApp::RestartRequested(row.args), row.restart) << row.args.join(' ').toStdString();
}

// DecideButton takes the code, a second value, a mode, whether an image is loaded and whether a
// photo is in progress. Code 32 toggles the mode in both modes. Code 4 zooms in with an image, but
// gives message 61453 without one in mode 101 and 61458 in mode 154. Code 64 takes a photo in mode
// 154 when idle. With busy set, code 65 gives message 61819 instead.
TEST(ButtonCodes, DecisionTable) {
    struct Row {
        std::uint32_t w, l;
        int mode;
        bool image, busy;
        ButtonDecision expected;
    };
    // Only the low byte of the code is used: 0x1204 & 0xFF is 0x04, so that row decides like code
    // 4 and zooms in. A default-constructed ButtonDecision is the result for ignored input, such
    // as a non-zero second value or the unused code 1.
    const std::vector<Row> rows = {
        {32, 0, 101, false, false, {ButtonAction::ToggleMode, 0}},
        {32, 0, 154, false, false, {ButtonAction::ToggleMode, 0}},
        {4, 0, 101, true, false, {ButtonAction::ZoomIn, 0}},
        {2, 0, 101, true, false, {ButtonAction::ZoomOut, 0}},
        {16, 0, 101, true, false, {ButtonAction::NextImage, 0}},
        {8, 0, 101, true, false, {ButtonAction::PreviousImage, 0}},
        {4, 0, 101, false, false, {ButtonAction::Message, 61453}},
        {4, 0, 154, true, false, {ButtonAction::Message, 61458}},
        {64, 0, 101, true, false, {ButtonAction::Message, 61456}},
        {65, 0, 154, false, true, {ButtonAction::Message, 61819}},
        {64, 0, 154, false, false, {ButtonAction::TakePhoto, 0}},
        {0x1204, 0, 101, true, false, {ButtonAction::ZoomIn, 0}},  // only the low byte counts
        {4, 1, 101, true, false, {}},                              // lParam not 0: ignored
        {1, 0, 101, true, false, {}},
    };
    // Comparing whole decisions needs ButtonDecision's equality operator, which checks both the
    // action and the message number.
    for (const Row& row : rows)
        EXPECT_EQ(DecideButton(row.w, row.l, row.mode, row.image, row.busy), row.expected)
            << row.w << "/" << row.l;
}

// The list is newest first and holds four entries. Adding /a to /e drops /a. Adding /c again moves
// it to the front without a duplicate. Remove(1) closes the gap and leaves an empty fourth slot.
TEST(RecentFileList, NewestFirstFourEntriesKeptInTheProfile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("profile.ini");
    RecentFileList list(ini);
    EXPECT_TRUE(list.Empty());
    for (const char* path : {"/a", "/b", "/c", "/d", "/e"})
        list.Add(QString::fromLatin1(path));
    EXPECT_EQ(list.Entries(), (QStringList{"/e", "/d", "/c", "/b"}));
    list.Add("/c");
    EXPECT_EQ(list.Entries(), (QStringList{"/c", "/e", "/d", "/b"}));
    list.Remove(1);
    EXPECT_EQ(list.Entries(), (QStringList{"/c", "/d", "/b", ""}));

    // No save is ever called. A second list reading the same ini file still sees the first one's
    // entries, so every change is already in the profile by the time it is read back.
    RecentFileList reread(ini);
    reread.Read();
    EXPECT_EQ(reread.Entries(), list.Entries());
    reread.Clear();
    EXPECT_TRUE(reread.Empty());
    // After Clear, the profile read back holds four empty strings, not an empty list.
    RecentFileList cleared(ini);
    cleared.Read();
    EXPECT_EQ(cleared.Entries(), (QStringList{"", "", "", ""}));
}

// Closes the next message box by clicking `which`, noting its caption and button texts.
struct BoxReader {
    // These three fields are filled by the timer callback while the box is open, and read after
    // the blocking call returns.
    QString caption;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    void Arm(QMessageBox::StandardButton which) {
        // Arm must come before the blocking ShowMessageBox call. A zero-delay timer runs inside
        // the modal box's event loop, which is the moment activeModalWidget returns the box.
        QTimer::singleShot(0, [this, which] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed ASSERT here only leaves the lambda; the test itself carries on.
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            // Sorting makes the comparison independent of the order the box lays its buttons out
            // in.
            buttons.sort();
            // Clicking the chosen button decides the value ShowMessageBox returns.
            box->button(which)->click();
        });
    }
};

// A request's preselected button is what Enter chooses in the box and what an unattended run answers; a
// button outside the set falls back to the first.
TEST(MessageBoxOverride, EnterAndUnattendedRunsChooseThePreselectedButton) {
    struct Row {
        MessageButtons buttons;
        int preselected;
        int answer;
    };
    // A preselected value of 0 names no button, so YesNoCancel falls to Yes. kIdYes is not a
    // button of OkCancel, so that row falls to Ok.
    const Row rows[] = {
        {MessageButtons::YesNoCancel, kIdNo, kIdNo},  // the delete question: No keeps the files
        {MessageButtons::YesNoCancel, 0, kIdYes},     // none named: the first button
        {MessageButtons::YesNo, kIdNo, kIdNo},
        {MessageButtons::OkCancel, kIdCancel, kIdCancel},
        {MessageButtons::OkCancel, kIdYes, kIdOk},  // not a button of the set
        {MessageButtons::AbortRetryIgnore, kIdIgnore, kIdIgnore},
    };
    for (const Row& r : rows) {
        const MessageRequest request{u"?", r.buttons, MessageIcon::Question, -1, r.preselected};
        // DefaultAnswer is the unattended answer. The real box must return the same value when
        // Return is pressed.
        EXPECT_EQ(DefaultAnswer(request), r.answer) << r.preselected;
        // Armed again on every pass, since each ShowMessageBox call opens a new box; Return picks
        // whatever the box made its default button.
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            QTest::keyClick(box, Qt::Key_Return);
        });
        EXPECT_EQ(ShowMessageBox(request, nullptr, nullptr), r.answer) << r.preselected;
    }
}

// With a language resource set loaded, the box takes its caption from the set's string 57344 and
// its button texts from that language.
TEST(MessageBoxOverride, CaptionAndButtonsComeFromTheLanguage) {
    ResourceSet pg;
    ASSERT_TRUE(pg.Load(TestShell::ProgramFolder() + "resDll/pgResDll.rcc"));
    BoxReader reader;
    reader.Arm(QMessageBox::No);
    const int answer = ShowMessageBox(
        MessageRequest{u"Pergunta", MessageButtons::YesNoCancel, MessageIcon::None, 61459}, &pg, nullptr);
    EXPECT_EQ(answer, kIdNo);
    EXPECT_EQ(reader.caption, pg.String(57344));
    // The list is sorted, so this is alphabetical order and not the order on screen; the "&" marks
    // the mnemonic letter.
    EXPECT_EQ(reader.buttons, (QStringList{"&Não", "&Sim", "Cancelar"}));
    EXPECT_EQ(reader.icon, QMessageBox::Warning);  // no icon given: the exclamation

    // Before any language is loaded the box keeps Qt's own captions.
    BoxReader plain;
    plain.Arm(QMessageBox::Ok);
    // With no resource set, the caption is "Velloc" and the Stop icon shows as Critical.
    EXPECT_EQ(
        ShowMessageBox(MessageRequest{u"x", MessageButtons::Ok, MessageIcon::Stop, -1}, nullptr, nullptr),
        kIdOk);
    EXPECT_EQ(plain.caption, QStringLiteral("Velloc"));
    EXPECT_EQ(plain.icon, QMessageBox::Critical);
    // The expected Ok text comes from a throwaway QMessageBox, so the test holds for whatever
    // language Qt itself is running in.
    EXPECT_EQ(
        plain.buttons,
        (QStringList{
            QMessageBox(QMessageBox::NoIcon, "", "", QMessageBox::Ok).button(QMessageBox::Ok)->text()}));
}

// The dialog's labels are found by object names of the form "c" plus the control number. The
// version label joins dialog 100's text for control 1087 with the two version strings given to
// CreateAboutDialog.
TEST(AboutBox, VersionLineAndLink) {
    ResourceSet en;
    ASSERT_TRUE(en.Load(TestShell::ProgramFolder() + "resDll/enResDll.rcc"));
    std::unique_ptr<QDialog> about(CreateAboutDialog(en, "1.2.3", "5.3.0", nullptr));
    auto* version = about->findChild<QLabel*>("c1087");
    auto* link = about->findChild<QLabel*>("c1082");
    ASSERT_NE(version, nullptr);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(version->text(), en.DialogText(100, 1087) + " 1.2.3 ( 5.3.0 )");
    EXPECT_EQ(link->text(), en.String(61825));
    EXPECT_EQ(about->windowTitle(), en.DialogText(100, 0));
    // With empty versions, "Velloc" + " " + "" + " ( " + "" + " )" gives "Velloc  (  )". The
    // separating spaces stay even when the versions are empty.
    EXPECT_EQ(AboutVersionText("Velloc", "", ""), QStringLiteral("Velloc  (  )"));
}

// The opener set through SetOpener is shared by every link and stays in place after the test,
// which is why the end of the test puts back a hook that accepts everything. Each Follow passes
// the hook one target, chosen in this order: the explicit target, then the string the lookup
// returns for the link's number, then the label's own text.
TEST(StaticLink, FollowsTargetThenStringThenTextAndTurnsPurple) {
    QStringList opened;
    bool accept = true;
    CStaticLink::SetOpener([&](const QString& target) {
        opened << target;
        return accept;
    });
    // This label text is never opened, because the link was given an explicit target.
    QLabel label(QStringLiteral("https://label.example/"));
    CStaticLink withTarget(&label, 1082, QStringLiteral("https://target.example/"));
    EXPECT_TRUE(label.font().underline());
    // An unvisited link is drawn underlined in blue (0,0,255); a followed one turns purple
    // (128,0,128).
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_TRUE(withTarget.Follow());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(128, 0, 128));

    QLabel second(QStringLiteral("own text"));
    CStaticLink byString(&second, 1082, QString(),
                         [](int id) { return id == 1082 ? QStringLiteral("from string") : QString(); });
    // For number 77 the lookup returns an empty string, so the link falls back to the label text
    // "own text".
    CStaticLink byText(&second, 77, QString(), [](int) { return QString(); });
    QLabel empty;
    CStaticLink nothing(&empty, 0);
    EXPECT_TRUE(byString.Follow());
    EXPECT_TRUE(byText.Follow());
    // An empty label with no target and number 0 gives nothing to open. The hook is never called,
    // which is why the recorded list holds four entries for five Follow calls.
    EXPECT_FALSE(nothing.Follow());
    accept = false;
    // Follow returns what the opener returned, so a refused open reports false.
    EXPECT_FALSE(byText.Follow());  // refused: beeps and stays unvisited
    EXPECT_EQ(opened, (QStringList{"https://target.example/", "from string", "own text", "own text"}));

    // A click on the label follows it.
    QLabel clicked(QStringLiteral("click me"));
    accept = true;
    CStaticLink link(&clicked, 0);
    // The label is sized first so the click at its centre lands on it.
    clicked.resize(100, 20);
    QTest::mouseClick(&clicked, Qt::LeftButton);
    EXPECT_TRUE(link.Visited());
    // Without this, later tests would keep calling a hook that captures this test's local
    // variables.
    CStaticLink::SetOpener([](const QString&) { return true; });
}

// A configuration that cannot be written is logged and remembered for the message at exit; the store in
// memory keeps the settings.
TEST(ConfigSave, AFailedSaveIsRememberedAndTheNextGoodSaveWritesTheFile) {
    CVellocApp& app = TestShell::App();
    const QString path = QString::fromStdU16String(app.ConfigPath());
    const QString aside = path + QStringLiteral(".aside");
    ASSERT_TRUE(QFile::rename(path, aside));
    ASSERT_TRUE(QDir().mkdir(path));  // a folder where the file should be: the save cannot replace it
    EXPECT_FALSE(app.SaveConfig());
    EXPECT_EQ(app.FailedConfigSaves(), QStringList{path});
    EXPECT_FALSE(app.SaveConfig());
    EXPECT_EQ(app.FailedConfigSaves().size(), 1);  // one line per file, however often it failed
    ASSERT_TRUE(QDir().rmdir(path));
    ASSERT_TRUE(QFile::rename(aside, path));
    EXPECT_TRUE(app.SaveConfig());
}

// SetUp clears the message recorder and remembers the config path. TearDown clears the answer
// hook, writes "en" back into the NORMAL section and saves, so each later test starts in English.
class LanguageChangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TestShell::Messages().clear();
        path_ = TestShell::App().ConfigPath();
    }
    void TearDown() override {
        TestShell::Answer() = nullptr;
        TestShell::App().Config().SetString(u"language", u"en", u"NORMAL");
        TestShell::App().Config().Save(path_);
    }
    // Loads a fresh ConfigFile from disk instead of the application's store in memory, so it shows
    // what was actually written.
    std::u16string LanguageOnDisk() const {
        ConfigFile file;
        EXPECT_TRUE(file.Load(path_));
        return file.GetString(u"language", u"NORMAL");
    }
    std::u16string path_;
};

// The new code is written to disk before the question is asked, so answering No still leaves "pg"
// in the file. Exactly one YesNo question numbered 61459 is recorded. The application keeps
// language index 1, and the check mark stays on 32809 rather than 32880.
TEST_F(LanguageChangeTest, NoKeepsTheInterfaceButTheFileAlreadyHoldsTheNewCode) {
    TestShell::Answer() = [](const MessageRequest&) { return int(kIdNo); };
    CVellocApp& app = TestShell::App();
    app.Commands().Execute(32880);
    EXPECT_EQ(LanguageOnDisk(), u"pg");
    EXPECT_EQ(TestShell::MessageIds(), std::vector<int>{61459});
    EXPECT_EQ(TestShell::Messages().front().buttons, MessageButtons::YesNo);
    EXPECT_EQ(TestShell::Messages().front().icon, MessageIcon::Question);
    EXPECT_EQ(app.LanguageIndex(), 1);
    EXPECT_FALSE(app.Restarting());
    EXPECT_EQ(app.Commands().State(32809)->checked, true);
    EXPECT_EQ(app.Commands().State(32880)->checked, false);
}

// The restart program points at a file that does not exist. After Yes, a second Stop-icon message
// is recorded whose first line is "CreateProcess". The application is not restarting and its
// window stays open. The last line clears the override so later tests use the default program.
TEST_F(LanguageChangeTest, RestartThatCannotStartShowsTheErrorBoxAndGoesOn) {
    CVellocApp& app = TestShell::App();
    app.SetRestartProgram(TestShell::ProgramFolder() + "no-such-program");
    TestShell::Answer() = [](const MessageRequest&) { return int(kIdYes); };
    app.Commands().Execute(32866);
    EXPECT_EQ(LanguageOnDisk(), u"cht");
    ASSERT_EQ(TestShell::Messages().size(), 2u);
    EXPECT_EQ(TestShell::Messages()[1].icon, MessageIcon::Stop);
    EXPECT_EQ(QString::fromStdU16String(TestShell::Messages()[1].text).section('\n', 0, 0), "CreateProcess");
    EXPECT_FALSE(app.Restarting());
    EXPECT_TRUE(app.Host()->Window()->isVisible());
    app.SetRestartProgram({});
}

// A shell script stands in for the program. It writes its arguments to a marker file, showing the
// new instance gets "-r", which RestartRequested recognises.
TEST_F(LanguageChangeTest, YesStartsANewInstanceWithMinusRAndCloses) {
    QTemporaryDir dir;
    const QString marker = dir.filePath("started");
    const QString script = dir.filePath("fake-velloc");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8());
    file.close();
    // Owner execute permission is needed for the script to be started.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    CVellocApp& app = TestShell::App();
    app.SetRestartProgram(script);
    TestShell::Answer() = [](const MessageRequest&) { return int(kIdYes); };
    app.Commands().Execute(32881);
    EXPECT_EQ(LanguageOnDisk(), u"jp");
    EXPECT_TRUE(app.Restarting());
    QByteArray arguments;
    // The new process runs on its own, so the test polls for up to five seconds. The marker may
    // not exist yet or may still be empty.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QFile started(marker);
            // trimmed() drops the newline that echo adds.
            if (started.open(QIODevice::ReadOnly)) arguments = started.readAll().trimmed();
            return !arguments.isEmpty();
        },
        5000));
    EXPECT_EQ(arguments, QByteArray("-r"));
    // The close is posted, not sent, so the window only hides once events are processed.
    QApplication::processEvents();
    EXPECT_FALSE(app.Host()->Window()->isVisible());  // the close was posted to the main window
}

}  // namespace
}  // namespace velloc

namespace velloc {
namespace {

// A worker's message (an engine breakdown, a failed command) is answered on the UI thread, and the
// worker gets that answer.
TEST(MessageSinkThreads, WorkerMessagesAreShownByTheUiThread) {
    // The answer hook records which thread answers, so the test can compare it with the
    // application's thread.
    TestShell::Messages().clear();
    QThread* answeredOn = nullptr;
    TestShell::Answer() = [&](const MessageRequest&) {
        answeredOn = QThread::currentThread();
        return int(kIdNo);
    };
    // Atomic because the worker writes it while the main thread polls it.
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = ShowMessage(u"from a worker", MessageButtons::YesNo); });
    // The worker's call returns only after the UI thread has answered. The main thread therefore
    // keeps processing events in qWaitFor before it joins the worker.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer != 0; }, 5000));
    worker.join();
    TestShell::Answer() = nullptr;
    EXPECT_EQ(answer.load(), int(kIdNo));
    EXPECT_EQ(answeredOn, TestShell::App().thread());
    ASSERT_EQ(TestShell::Messages().size(), 1u);
    EXPECT_EQ(TestShell::Messages().front().text, u"from a worker");
}

}  // namespace
}  // namespace velloc

namespace velloc {
namespace {

// Help topics, the product page and online support hand their file or address to the desktop; when the
// desktop has nothing to open it with, a message names it.
TEST(DesktopLaunches, HelpAndProductPageSayWhenTheDesktopCannotOpenThem) {
    // A fake opener script writes its first argument to a file. The program hook redirects the
    // helper name to that script, or to "false", which exits with failure. Each row runs a command
    // once with each hook. A working open records nothing; a failing one leads to a "Cannot open"
    // message naming the same target.
    CVellocApp& app = TestShell::App();
    QString launched;
    QTemporaryDir dir;
    const QString argsFile = dir.filePath("args");
    const QString script = dir.filePath("fake-open");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\necho \"$1\" > '%1'\n").arg(argsFile).toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The help command opens the current language's help file under the program folder, so an
    // empty one is created if it is missing.
    const QString helpPage =
        app.ProgramFolderQ() +
        QString::fromStdU16String(std::u16string(LanguageByIndex(app.LanguageIndex())->helpFile));
    QDir().mkpath(QFileInfo(helpPage).path());
    QFile help(helpPage);
    if (!help.exists()) {
        ASSERT_TRUE(help.open(QIODevice::WriteOnly));
        help.close();
    }
    struct Row {
        int command;
        QString target;
    };
    const Row rows[] = {
        {32846, QString()}, {32845, "https://www.velloc.example/"}, {32860, "https://www.velloc.example/"}};
    for (const Row& r : rows) {
        // A desktop that opens it: the helper gets the target, nothing is said.
        TestShell::Messages().clear();
        QFile::remove(argsFile);
        DesktopLauncher::SetProgramHook([&](const QString& helper) {
            launched = helper;
            return script;
        });
        ASSERT_TRUE(app.Commands().Execute(r.command)) << r.command;
        // The launch runs in the background, so the test waits up to five seconds for the script
        // to write its argument file.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(argsFile).size() > 0; }, 5000)) << r.command;
        QFile args(argsFile);
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        const QString target = QString::fromUtf8(args.readAll()).trimmed();
        // An empty expected target, as for the help row, skips this check; its target is still
        // used below for the failure text.
        if (!r.target.isEmpty()) {
            EXPECT_EQ(target, r.target);
        }
        EXPECT_EQ(launched, "xdg-open");
        // A short pause lets any late message arrive before the test checks that none was shown.
        QTest::qWait(50);
        EXPECT_TRUE(TestShell::Messages().empty()) << r.command;

        // A desktop without a program for it.
        DesktopLauncher::SetProgramHook([](const QString&) { return QStringLiteral("false"); });
        app.Commands().Execute(r.command);
        // The failure is also reported in the background, so the test waits for the message.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !TestShell::Messages().empty(); }, 5000)) << r.command;
        const QString text = QString::fromStdU16String(TestShell::Messages().front().text);
        EXPECT_TRUE(text.startsWith("Cannot open " + target)) << text.toStdString();
    }
    // Clearing the hook lets later launches use the real helper again.
    DesktopLauncher::SetProgramHook({});
}

}  // namespace
}  // namespace velloc
