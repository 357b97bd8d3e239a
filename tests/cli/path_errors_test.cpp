// velloc-cli on input and output paths that cannot be used: each failure names the problem, nothing is
// written, and nothing blocks (a pipe with no writer used to hang image, pdf and config for ever).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../support/cli_runner.h"
#include "raster_image.h"

using namespace velloc;
namespace fs = std::filesystem;

namespace {

// RunCli with a time limit: a command that blocks is ended and reported as exit code 124.
test::CliResult RunLimited(const std::vector<std::string>& args) {
    // timeout ends the command after 20 seconds and then exits with 124, which the loop below
    // reads as blocked.
    std::string cmd = "timeout 20 " + test::ShellQuote(std::string(VELLOC_PROGRAM_DIR) + "velloc-cli");
    for (const auto& a : args)
        cmd += " " + test::ShellQuote(a);
    // mkstemp replaces the XXXXXX with a unique name and creates the file; only the name is kept,
    // for the shell to redirect standard error into.
    char errPath[] = "/tmp/velloc-cli-err-XXXXXX";
    const int fd = mkstemp(errPath);
    if (fd >= 0) close(fd);
    // Standard input comes from /dev/null so the command can never wait on the terminal.
    cmd += " </dev/null 2>" + test::ShellQuote(errPath);
    test::CliResult result;
    // popen gives the command's standard output; reading to end of file lasts until the command
    // closes it.
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            result.out.append(buf, n);
        // pclose returns the shell's wait status, decoded below.
        const int status = pclose(p);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    result.err = test::ReadAll(errPath);
    // Removes the temporary error file once its text is in the result.
    std::remove(errPath);
    return result;
}

TEST(CliPaths, ProblemsAreNamedAndNothingBlocks) {
    const fs::path dir = fs::temp_directory_path() / ("velloc-cli-paths-" + std::to_string(getpid()));
    // A folder with a picture's name, for the input and output rows that must find it is a folder.
    fs::create_directories(dir / "folder.png");
    const std::string good = (dir / "good.png").string(), pipe = (dir / "pipe.png").string();
    const std::string readonly = (dir / "readonly.png").string(), missing = (dir / "missing.png").string();
    // good and readonly are saved from the same 8 x 8 image, so equal sizes at the end show the
    // read-only file was not rewritten.
    RasterImage image(8, 8, 24, kFormatPng);
    ASSERT_TRUE(image.Save(good, kFormatPng));
    ASSERT_TRUE(image.Save(readonly, kFormatPng));
    chmod(readonly.c_str(), 0444);
    // A named pipe with no writer: a plain open for reading would wait for one.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    // Never created, so it gives a missing parent folder for an output.
    const std::string noFolder = (dir / "no-folder").string();
    struct Row {
        std::vector<std::string> args;
        std::string message;
    };
    const Row rows[] = {
        {{"image", missing, (dir / "o.png").string()},
         missing + ": cannot open the file: the file does not exist"},
        {{"image", (dir / "folder.png").string(), (dir / "o.png").string()}, "it is a folder, not a file"},
        {{"image", pipe, (dir / "o.png").string()},
         pipe + ": cannot open the file: it is not a regular file"},
        {{"image", "--info", pipe}, "cannot open the file: it is not a regular file"},
        {{"image", good, noFolder + "/o.png"},
         "Cannot write " + noFolder + "/o.png: the folder " + noFolder + " does not exist"},
        {{"image", good, (dir / "folder.png").string()}, (dir / "folder.png").string() + " is a folder"},
        {{"image", good, readonly}, "Cannot write " + readonly + ": the file " + readonly + " is read-only"},
        {{"pdf", "-o", (dir / "o.pdf").string(), missing},
         "cannot be read (cannot open the file: the file does not exist)"},
        {{"pdf", "-o", (dir / "o.pdf").string(), pipe}, "it is not a regular file"},
        {{"pdf", "-o", noFolder + "/o.pdf", good}, "the folder " + noFolder + " does not exist"},
        {{"config", "--file", pipe, "get", "k", "S"},
         "cannot read the configuration file " + pipe + ": it is not a regular file"},
    };
    for (const Row& r : rows) {
        const auto result = RunLimited(r.args);
        // args[1] is the first word after the command, enough to tell most rows apart in a
        // failure.
        EXPECT_NE(result.exitCode, 0) << r.args[1];
        // 124 is timeout's code for a command it had to end.
        EXPECT_NE(result.exitCode, 124) << r.args[1] << ": blocked";
        EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
    }
    // No row may create these outputs, not even the rows whose output path is valid.
    EXPECT_FALSE(fs::exists(dir / "o.png"));
    EXPECT_FALSE(fs::exists(dir / "o.pdf"));
    EXPECT_EQ(fs::file_size(readonly), fs::file_size(good));
    fs::remove_all(dir);
}

}  // namespace
