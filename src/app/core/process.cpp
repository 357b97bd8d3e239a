/*
 * Starts external programs with posix_spawn. The command line is split into an argument vector,
 * and the program is run directly or looked up on PATH. The child is either awaited for its exit
 * code or reaped by a detached thread. Failures can be reported through ShowLastError, which turns
 * errno into a message box via FormatLastError and ShowMessage.
 */
#include "process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "code_page.h"
#include "message_sink.h"

extern char** environ;

namespace velloc {

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    std::vector<std::string> args;
    std::string current;
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < commandLine.size(); ++i) {
        const char c = commandLine[i];
        // For example, a "b c" \"d gives a, b c and "d. A pair of empty quotes still makes an
        // empty argument, because it sets inArg.
        if (c == '\\' && i + 1 < commandLine.size() && commandLine[i + 1] == '"') {
            current += '"';
            inArg = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArg) args.push_back(std::move(current));
            current.clear();
            inArg = false;
        } else {
            // A backslash not followed by a quote is kept as it is.
            current += c;
            inArg = true;
        }
    }
    if (inArg) args.push_back(std::move(current));
    return args;
}

int RunProcess(const std::u16string& program, const std::u16string& commandLine, bool /*hidden*/, bool wait,
               bool report) {
    const std::string path = ToUtf8(program);
    std::vector<std::string> args = SplitCommandLine(ToUtf8(commandLine));
    // A named program becomes argv[0] ahead of the split arguments. An empty list gets an empty
    // entry so that args.front() exists; the spawn below then fails with ENOENT.
    if (!path.empty() || args.empty()) args.insert(args.begin(), path);
    // argv is built only after the insert, because inserting can move the strings its pointers aim
    // at.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    const std::string& file = path.empty() ? args.front() : path;
    pid_t pid = 0;
    int rc = file.empty() ? ENOENT
                          : (file.find('/') != std::string::npos
                                 ? posix_spawn(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ)
                                 : posix_spawnp(&pid, file.c_str(), nullptr, nullptr, argv.data(), environ));
    if (rc != 0) {
        if (report) {
            // posix_spawn returns the error number instead of setting errno, and ShowLastError
            // reads errno.
            errno = rc;
            ShowLastError(u"CreateProcess");
        }
        return -1;
    }
    if (!wait) {
        // Reaping in a detached thread keeps the finished child from lingering as a zombie.
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
        return 0;
    }
    int status = 0;
    // A wait cut short by a signal is retried; any other failure gives -1.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::u16string FormatLastError(const std::u16string& name, int error) {
    char code[32];
    // The number is printed in hex, so error 13 shows as "0xd".
    std::snprintf(code, sizeof code, "%x", static_cast<unsigned>(error));
    return name + u"\n\rError code: 0x" + FromUtf8(code) + u"\n\r" + FromUtf8(std::strerror(error));
}

int ShowLastError(const std::u16string& name) {
    // errno is taken before ShowMessage runs, since that call may change it.
    const int error = errno;
    ShowMessage(FormatLastError(name, error), MessageButtons::Ok, MessageIcon::Stop);
    return kIdOk;
}

bool OpenInBrowser(const std::u16string& address) {
    // The child is not awaited, so true means only that xdg-open started.
    return RunProcess(u"xdg-open", u"xdg-open \"" + address + u"\"", false, false, false) == 0;
}

}  // namespace velloc
