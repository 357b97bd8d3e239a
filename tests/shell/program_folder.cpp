/*
 * Builds a throwaway program folder under the build tree's tests/tmp and runs velloc from it. The
 * constructor places the executable, the shared libraries and the five resource sets into a prog
 * subfolder, writes a configuration, and creates private cfg and run folders. Once any step fails,
 * ok_ stays false and the later steps are skipped. Environment points the XDG variables at those
 * folders, so Run, Start, WaitForLog and Stop only reach instances started from this folder. The
 * destructor deletes the whole root.
 */
#include "program_folder.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "config_file.h"
#include "single_instance.h"

namespace {

// A hard link when possible (the program finds its folder through its own path, so a symbolic link
// would lead back to the build), else a copy.
bool Place(const QString& from, const QString& to) {
    QDir().mkpath(QFileInfo(to).path());
    // link returns 0 on success. It fails across file systems or when the target exists. The copy
    // fallback carries the permissions over so the copied executable stays runnable.
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
    return QFile::copy(from, to) && QFile::setPermissions(to, QFile::permissions(from));
}

const QString kBuilt = QStringLiteral(VELLOC_PROGRAM_DIR);

}  // namespace

ProgramFolder::ProgramFolder() {
    QDir().mkpath(kBuilt + "../tests/tmp");
    QTemporaryDir temp(kBuilt + "../tests/tmp/shellXXXXXX");
    // The QTemporaryDir object dies at the end of the constructor, so auto-removal is turned off
    // and the destructor removes root_ instead.
    temp.setAutoRemove(false);
    root_ = temp.path();
    ok_ = temp.isValid() && Place(kBuilt + "velloc", Path("velloc"));
    // Shared libraries the program finds beside itself.
    for (const QString& library : QDir(kBuilt).entryList({"*.so", "*.so.*"}, QDir::Files))
        ok_ = ok_ && Place(kBuilt + library, Path(library));
    for (const char* code : {"en", "ch", "cht", "pg", "jp"}) {
        const QString name = QStringLiteral("resDll/%1ResDll.rcc").arg(code);
        ok_ = ok_ && Place(kBuilt + name, Path(name));
    }
    // The run folder gets owner-only access, as XDG runtime folders are expected to have.
    ok_ = ok_ && QDir().mkpath(root_ + "/cfg") && QDir().mkpath(RuntimeFolder()) &&
          QFile::setPermissions(RuntimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Every new folder starts in English; tests call WriteConfig again to change it.
    ok_ = ok_ && WriteConfig(u"en");
}

ProgramFolder::~ProgramFolder() {
    QDir(root_).removeRecursively();
}

bool ProgramFolder::WriteConfig(const std::u16string& language) const {
    velloc::ConfigFile config;
    // The build's config/config.cfg is the template. If it cannot be loaded, nothing is written
    // and the call reports false.
    if (!config.Load((kBuilt + "config/config.cfg").toStdU16String())) return false;
    config.SetString(u"language", language, u"NORMAL");
    QDir().mkpath(Path("config"));
    return config.Save(ConfigPath().toStdU16String());
}

QProcessEnvironment ProgramFolder::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", RuntimeFolder());
    env.insert("XDG_CONFIG_HOME", root_ + "/cfg");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VELLOC_UNATTENDED", "1");
    return env;
}

ProgramFolder::Result ProgramFolder::Run(const QStringList& args, int timeoutMs) const {
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(Path("velloc"), args);
    Result result;
    result.finished = process.waitForFinished(timeoutMs);
    // On timeout the process is stopped before exitCode and stderr are read. finished stays false,
    // so callers can tell a timeout from a real exit code.
    if (!result.finished) Stop(process);
    result.exitCode = process.exitCode();
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

std::unique_ptr<QProcess> ProgramFolder::Start(const QStringList& args) const {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(Environment());
    process->start(Path("velloc"), args);
    // Start treats the appearance of this socket as the sign that the instance serves button
    // codes.
    const QString socket = RuntimeFolder() + "/" + velloc::SingleInstance::kName + ".socket";
    // Null when the process does not start within 5 s, when neither the socket appears nor the
    // process exits within 15 s, or when it has exited. The unique_ptr then deletes the QProcess.
    if (!process->waitForStarted(5000) ||
        !QTest::qWaitFor([&] { return QFile::exists(socket) || process->state() == QProcess::NotRunning; },
                         15000) ||
        process->state() == QProcess::NotRunning)
        return nullptr;
    return process;
}

bool ProgramFolder::WaitForLog(QProcess& process, QString& log, const QString& text, int times,
                               int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            // The short wait keeps the poll from spinning. log keeps everything read, including
            // earlier calls with the same log, so `times` counts all occurrences: with one match
            // already logged, times 2 waits for one more.
            process.waitForReadyRead(50);
            log += QString::fromUtf8(process.readAllStandardError());
            return log.count(text) >= times;
        },
        timeoutMs);
}

void ProgramFolder::Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    // A polite terminate first, then kill after 3 s if it is still running.
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}
