// Test main for the widget tests: one application object, started once, on a temporary program folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "main_frame.h"
#include "shell_fixture.h"
#include "velloc_app.h"

namespace {

// Points at the application object on main's stack, so App() is valid only while RUN_ALL_TESTS
// runs; main resets it to null after ExitInstance.
velloc::CVellocApp* g_app = nullptr;
QString g_folder;
std::vector<velloc::MessageRequest> g_messages;
// When this is empty, the hook falls back to DefaultAnswer for the request's buttons.
std::function<int(const velloc::MessageRequest&)> g_answer;

// Creates the target's folder first and removes any old copy, since QFile::copy refuses to
// overwrite an existing file.
bool CopyInto(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    return QFile::copy(from, to);
}

}  // namespace

velloc::CVellocApp& TestShell::App() {
    return *g_app;
}
QString TestShell::ProgramFolder() {
    return g_folder;
}
std::vector<velloc::MessageRequest>& TestShell::Messages() {
    return g_messages;
}
std::function<int(const velloc::MessageRequest&)>& TestShell::Answer() {
    return g_answer;
}
std::vector<int> TestShell::MessageIds() {
    std::vector<int> ids;
    for (const auto& m : g_messages)
        ids.push_back(m.id);
    return ids;
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing tests returns before any folder, environment or application is set up.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir temp;
    const QString root = temp.path();
    QDir().mkpath(root + "/run");
    // Owner-only permissions, which Qt expects of a runtime directory.
    QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (root + "/run").toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/cfg").toUtf8());
    g_folder = root + "/prog/";
    const QString built = QStringLiteral(VELLOC_PROGRAM_DIR);
    // A missing language set ends the run with exit code 1; the configuration copy below is not
    // checked.
    for (const char* code : {"en", "ch", "cht", "pg", "jp"}) {
        const QString name = QStringLiteral("resDll/%1ResDll.rcc").arg(code);
        if (!CopyInto(built + name, g_folder + name)) {
            std::fprintf(stderr, "missing built resource set %s\n", qPrintable(built + name));
            return 1;
        }
    }
    CopyInto(built + "config/config.cfg", g_folder + "config/config.cfg");

    velloc::CVellocApp app(argc, argv);
    g_app = &app;
    app.SetProgramFolder(g_folder.toStdU16String());
    // Every request is recorded before it is answered, so Messages() also holds requests that got
    // the default answer.
    app.SetAnswerHook([](const velloc::MessageRequest& request) {
        g_messages.push_back(request);
        return g_answer ? g_answer(request) : velloc::DefaultAnswer(request.buttons);
    });
    app.SetHostFactory(&velloc::CreateMainWindowHost);
    if (!app.InitInstance()) {
        std::fprintf(stderr, "the shell did not start\n");
        return 1;
    }
    // Tests run only after InitInstance succeeds; ExitInstance follows them while the application
    // still exists.
    const int result = RUN_ALL_TESTS();
    app.ExitInstance();
    g_app = nullptr;
    return result;
}
