// velloc-cli as a batch scheduler runs it: many processes at once in one folder. Each must write only its
// own output path (no shared temporary names, nothing left behind), keep its exit code to its own files,
// and use no more threads than --jobs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/cli_runner.h"

// environ is handed to posix_spawn so every child inherits the test's environment, including the
// TMPDIR that SetUp points into the test folder.
extern char** environ;

namespace fs = std::filesystem;
using velloc::test::RunCli;
using velloc::test::ShellOutput;

namespace {

// VELLOC_PROGRAM_DIR is joined to the program name with no separator, so it has to end with one;
// the same holds for VELLOC_TEST_DATA_DIR below.
const std::string kCli = std::string(VELLOC_PROGRAM_DIR) + "velloc-cli";
const std::string kPage = std::string(VELLOC_TEST_DATA_DIR) + "pdf/en.png";

// Starts velloc-cli with the arguments, standard output and error into files; returns its process id.
pid_t Start(const std::vector<std::string>& args, const std::string& out, const std::string& err) {
    // argv[0] is the program path, and argv holds pointers into the strings of all, so all has to
    // stay alive until posix_spawn has returned.
    std::vector<std::string> all = {kCli};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child opens its descriptors 1 and 2 on the two log files before the program starts,
    // truncating any earlier log of that name.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn reports failure by a nonzero error number, not through the pid, so the pid is
    // forced to -1 and callers catch it with ASSERT_GT(pid, 0).
    if (posix_spawn(&pid, kCli.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Blocks until that one child ends; a failed wait or a death by signal gives -1, so a crashed run
// can never pass as exit code 0 or 1.
int ExitCode(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lists only the direct entries of dir, by file name; a set makes later comparisons independent of
// directory order.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Reads raw bytes; a file that cannot be opened reads as an empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a folder named by the process id, with work, tmp and logs inside, and TMPDIR
// points the children at tmp, so any temporary file they leave shows up there.
class ConcurrentRuns : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("velloc_concurrent_" + std::to_string(getpid()));
        // Clears anything left by an earlier process with the same id before the folders are made.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "work");
        fs::create_directories(dir_ / "tmp");
        fs::create_directories(dir_ / "logs");
        // An unset TMPDIR is remembered as empty, and TearDown unsets it again in that case.
        oldTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
    }
    void TearDown() override {
        if (oldTmp_.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTmp_.c_str(), 1);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string oldTmp_;
};

}  // namespace

TEST_F(ConcurrentRuns, EightProcessesInOneFolderWriteOnlyTheirOwnOutputs) {
    const fs::path work = dir_ / "work";
    fs::copy_file(kPage, work / "page.png");
    const auto single = RunCli({"ocr", (work / "page.png").string()});
    ASSERT_EQ(single.exitCode, 0) << single.err;
    ASSERT_NE(single.out.find("Searchable"), std::string::npos) << single.out;
    // Taken after the reference run, so any name that run created in work counts as an input.
    const auto inputs = Names(work);

    // Four recognitions and four searchable PDFs of the same page at once, all into the same folder; a
    // ninth run names a missing file and must fail on its own.
    struct Run {
        std::vector<std::string> args;
        std::string output;
        pid_t pid = -1;
    };
    // Nine runs in all: eight from the loop at indexes 0 to 7, alternating text and PDF, then the
    // failing one last at index 8.
    std::vector<Run> runs;
    for (int i = 0; i < 4; ++i) {
        const std::string txt = (work / ("text" + std::to_string(i) + ".txt")).string();
        const std::string pdf = (work / ("pages" + std::to_string(i) + ".pdf")).string();
        runs.push_back({{"ocr", "--jobs", "1", (work / "page.png").string(), "-o", txt}, txt});
        runs.push_back({{"pdf", "--ocr", "-o", pdf, (work / "page.png").string()}, pdf});
    }
    runs.push_back({{"ocr", (work / "page.png").string(), (work / "missing.png").string(), "-o",
                     (work / "partial.txt").string()},
                    (work / "partial.txt").string()});
    // Every process is started before any is waited for, so all nine overlap.
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string log = (dir_ / "logs" / std::to_string(i)).string();
        runs[i].pid = Start(runs[i].args, log + ".out", log + ".err");
        ASSERT_GT(runs[i].pid, 0);
    }
    // Waiting goes in start order; a child that ends early stays a zombie until its turn, which
    // keeps its exit status.
    for (size_t i = 0; i < runs.size(); ++i) {
        const int code = ExitCode(runs[i].pid);
        const std::string err = Read(dir_ / "logs" / (std::to_string(i) + ".err"));
        // True for every run but the last, which is the one naming missing.png.
        if (i + 1 < runs.size()) {
            EXPECT_EQ(code, 0) << runs[i].output << ": " << err;
        } else {
            EXPECT_EQ(code, 1) << err;  // one file failed: the run says which, the other's text is kept
            EXPECT_NE(err.find("missing.png"), std::string::npos) << err;
        }
    }
    for (int i = 0; i < 4; ++i) {
        // Each parallel text file has to match the reference run's standard output byte for byte.
        EXPECT_EQ(Read(work / ("text" + std::to_string(i) + ".txt")), single.out);
        const std::string extracted = ShellOutput(
            "pdftotext '" + (work / ("pages" + std::to_string(i) + ".pdf")).string() + "' - 2>/dev/null");
        EXPECT_NE(extracted.find("Searchable pages"), std::string::npos) << extracted;
    }
    EXPECT_NE(Read(work / "partial.txt").find("Searchable"), std::string::npos);
    // Nothing but the inputs and the outputs in the folder, nothing left in the temporary folder.
    auto expected = inputs;
    // expected ends as the inputs plus text0-3.txt, pages0-3.pdf and partial.txt; equality fails
    // on any extra name, such as a leftover temporary file, and on any missing output.
    for (const Run& r : runs)
        expected.insert(fs::path(r.output).filename().string());
    EXPECT_EQ(Names(work), expected);
    EXPECT_TRUE(Names(dir_ / "tmp").empty());
}

TEST_F(ConcurrentRuns, JobsBoundsTheThreadsOfARun) {
    const fs::path work = dir_ / "work";
    std::vector<std::string> pages;
    for (int i = 0; i < 6; ++i) {
        pages.push_back((work / ("p" + std::to_string(i) + ".png")).string());
        fs::copy_file(kPage, pages.back());
    }
    for (int jobs : {1, 2}) {
        std::vector<std::string> args = {"ocr", "--jobs", std::to_string(jobs)};
        args.insert(args.end(), pages.begin(), pages.end());
        const std::string log = (dir_ / "logs" / ("jobs" + std::to_string(jobs))).string();
        const pid_t pid = Start(args, log + ".out", log + ".err");
        ASSERT_GT(pid, 0);
        // The process's threads, sampled while it runs.
        size_t most = 0;
        // On Linux /proc/<pid>/task has one entry per thread of the process, the main thread
        // included.
        const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
        for (;;) {
            int status = 0;
            // WNOHANG returns 0 while the child runs, so the loop samples the thread count about
            // every 5 ms until it ends.
            if (waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Read(log + ".err");
                break;
            }
            std::error_code ec;
            size_t n = 0;
            // When the process ends between the wait and the listing, the folder is gone, ec is
            // set and that sample counts 0.
            for (auto it = fs::directory_iterator(tasks, ec); !ec && it != fs::directory_iterator(); ++it)
                ++n;
            most = std::max(most, n);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A run that ends before its first sample leaves most at 0 and fails here.
        EXPECT_GE(most, 1u);
        // With --jobs 1 only the main thread is allowed; with --jobs 2, at most two threads at any
        // sample.
        EXPECT_LE(most, static_cast<size_t>(jobs)) << "--jobs " << jobs;
    }
}
