// Saves that respect the file they replace, and inputs that are refused before they are opened.
#include "atomic_file.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <string>

using namespace velloc;
namespace fs = std::filesystem;

namespace {

class AtomicSave : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velloc-atomic-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string Read(const std::string& path) {
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
        return bytes;
    }
    // Names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path dir_;
};

TEST_F(AtomicSave, KeepsModeAndOwnerAndWritesThroughLinks) {
    ASSERT_TRUE(WriteFileAtomically(Path("real.txt"), "old"));
    chmod(Path("real.txt").c_str(), 0640);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(Path("real.txt").c_str(), 1234, 2345), 0);
    }
    fs::create_symlink("real.txt", Path("relative-link"));
    fs::create_symlink(Path("relative-link"), Path("link-to-link"));
    fs::create_symlink("made-by-save.txt", Path("dangling-link"));

    for (const char* name : {"real.txt", "relative-link", "link-to-link"}) {
        const std::string content = std::string("new through ") + name;
        std::string error;
        ASSERT_TRUE(WriteFileAtomically(Path(name), content, &error)) << name << ": " << error;
        EXPECT_EQ(Read(Path("real.txt")), content);
        struct stat st {};
        ASSERT_EQ(stat(Path("real.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
        if (root) {
            EXPECT_EQ(st.st_uid, 1234u) << name;
            EXPECT_EQ(st.st_gid, 2345u) << name;
        }
    }
    EXPECT_TRUE(fs::is_symlink(Path("relative-link")));
    EXPECT_TRUE(fs::is_symlink(Path("link-to-link")));
    ASSERT_TRUE(WriteFileAtomically(Path("dangling-link"), "created"));
    EXPECT_TRUE(fs::is_symlink(Path("dangling-link")));
    EXPECT_EQ(Read(Path("made-by-save.txt")), "created");
}

TEST_F(AtomicSave, LongNamesSaveAndNothingIsLeftBehind) {
    for (size_t length : {200u, 249u, 255u}) {
        const std::string name(length, 'n');
        std::string error;
        EXPECT_TRUE(WriteFileAtomically(Path(name), "x", &error)) << length << ": " << error;
        EXPECT_TRUE(WriteFileAtomically(Path(name), "y", &error)) << length << ": " << error;
        EXPECT_EQ(Read(Path(name)), "y");
        fs::remove(Path(name));
    }
    EXPECT_TRUE(Names().empty());
}

// Targets a save must refuse, each with a message that says which problem it is; nothing is written.
TEST_F(AtomicSave, RefusalsSayWhy) {
    ASSERT_TRUE(WriteFileAtomically(Path("readonly.txt"), "keep"));
    chmod(Path("readonly.txt").c_str(), 0444);
    fs::create_directory(Path("folder"));
    ASSERT_TRUE(WriteFileAtomically(Path("plain-file"), "f"));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
    struct Row {
        std::string target;
        std::string message;
    };
    const Row rows[] = {
        {Path("readonly.txt"), "the file " + Path("readonly.txt") + " is read-only"},
        {Path("folder"), Path("folder") + " is a folder"},
        {Path("no-such-folder/out.txt"), "the folder " + Path("no-such-folder") + " does not exist"},
        {Path("plain-file/out.txt"), Path("plain-file") + " is not a folder"},
        {Path("pipe"), Path("pipe") + " is not a regular file"},
    };
    const auto before = Names();
    for (const Row& r : rows) {
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(r.target, "new", &error)) << r.target;
        EXPECT_EQ(error.rfind(r.message, 0), 0u) << error;  // the system's words may follow
    }
    EXPECT_EQ(Read(Path("readonly.txt")), "keep");
    EXPECT_EQ(Names(), before);
    if (geteuid() != 0) {  // root may write into any folder
        chmod(dir_.c_str(), 0555);
        std::string error;
        EXPECT_FALSE(WriteFileAtomically(Path("new.txt"), "x", &error));
        EXPECT_EQ(error.rfind("no permission to write in the folder " + dir_.string(), 0), 0u) << error;
        chmod(dir_.c_str(), 0755);
    }
}

// A writer killed while saving leaves its temporary file; the next save of the same target removes it,
// but not one still being written, nor one of another target.
TEST_F(AtomicSave, StalePartialFilesOfTheTargetAreRemoved) {
    const auto dieWhileSaving = [&](const std::string& target) {
        const pid_t pid = fork();
        if (pid == 0) {
            AtomicFile out(target);
            std::fputs("half", out.file());
            std::fflush(out.file());
            _exit(0);  // no destructor, no commit: as if killed
        }
        int status = 0;
        waitpid(pid, &status, 0);
    };
    dieWhileSaving(Path("doc.txt"));
    dieWhileSaving(Path("other.txt"));
    ASSERT_TRUE(WriteFileAtomically(Path("doc.txt.partial-Ab12Cd"), "left by an earlier version"));
    const utimbuf old{time(nullptr) - 3600, time(nullptr) - 3600};
    for (const auto& name : Names())
        utime(Path(name).c_str(), &old);
    ASSERT_EQ(Names().size(), 3u);

    const auto before = Names();
    AtomicFile inProgress(Path("doc.txt"));  // a live writer: locked, and fresh
    ASSERT_TRUE(inProgress.ok());
    for (const auto& name : Names())
        if (std::find(before.begin(), before.end(), name) == before.end())
            utime(Path(name).c_str(), &old);  // even when old, its lock keeps it
    ASSERT_TRUE(WriteFileAtomically(Path("doc.txt"), "whole"));
    EXPECT_EQ(Read(Path("doc.txt")), "whole");
    size_t partials = 0;
    for (const auto& name : Names())
        partials += name != "doc.txt";
    EXPECT_EQ(partials, 2u);  // the live writer's and the other target's
    EXPECT_FALSE(fs::exists(Path("doc.txt.partial-Ab12Cd")));
}

// Inputs that are not regular files are refused at once (a pipe with no writer used to block forever).
TEST_F(AtomicSave, InputsThatAreNotFilesAreRefusedWithoutBlocking) {
    fs::create_directory(Path("folder"));
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0644), 0);
    struct Row {
        std::string path;
        const char* why;
    };
    const Row rows[] = {
        {Path("absent"), "the file does not exist"},
        {Path("folder"), "it is a folder, not a file"},
        {Path("pipe"), "it is not a regular file"},
    };
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(10);  // a blocking open ends the child, and the test fails instead of hanging
        bool right = true;
        for (const Row& r : rows) {
            std::string why;
            std::string bytes;
            right = right && OpenInputFile(r.path, &why) == nullptr && why == r.why &&
                    !ReadWholeFile(r.path, bytes);
        }
        _exit(right ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "blocked on a pipe";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
