#pragma once

// Runs velloc-cli of the built program folder and captures what it prints.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace velloc::test {

struct CliResult {
    int exitCode = -1;
    std::string out;  // stdout
    std::string err;  // stderr
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string ReadAll(const std::string& path) {
    std::string data;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            data.append(buf, n);
        std::fclose(f);
    }
    return data;
}

// Runs a shell command and returns what it prints on stdout (empty when it cannot be started).
inline std::string ShellOutput(const std::string& cmd) {
    std::string out;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Runs <program folder>/velloc-cli with the arguments (each quoted for the shell).
inline CliResult RunCli(const std::vector<std::string>& args) {
    std::string cmd = ShellQuote(std::string(VELLOC_PROGRAM_DIR) + "velloc-cli");
    for (const auto& a : args)
        cmd += " " + ShellQuote(a);
    char errPath[] = "/tmp/velloc-cli-err-XXXXXX";
    const int fd = mkstemp(errPath);
    if (fd >= 0) close(fd);
    cmd += " 2>" + ShellQuote(errPath);
    CliResult result;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            result.out.append(buf, n);
        const int status = pclose(p);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    result.err = ReadAll(errPath);
    std::remove(errPath);
    return result;
}

}  // namespace velloc::test
