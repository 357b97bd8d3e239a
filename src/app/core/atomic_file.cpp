#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace velloc {
namespace {

// Symbolic links are followed this many times at most (the kernel's own limit).
constexpr int kMaxLinks = 40;
// A temporary file is stale when no writer holds its lock and it is older than this: a writer takes the
// lock right after creating it.
constexpr time_t kStaleSeconds = 10;
// Temporary files of the earlier naming ("NAME.partial-XXXXXX") had no lock: older than this, they are
// taken for left-overs.
constexpr time_t kOldStyleStaleSeconds = 60;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path leads to through its symbolic links (a dangling link gives the file it would create).
std::string FollowLinks(std::string path) {
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char buffer[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) return path;
        std::string link(buffer, static_cast<size_t>(n));
        if (link[0] != '/') link = FolderOf(path) + "/" + link;
        path = std::move(link);
    }
    return path;
}

// The start of the temporary names of one target: ".vl" and a hash of its name.
std::string TempPrefix(const std::string& name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    char text[16];
    std::snprintf(text, sizeof text, ".vl%08x-", hash);
    return text;
}

bool IsStale(const std::string& path, time_t olderThan) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool stale = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime + olderThan < std::time(nullptr) &&
                 flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return stale;
}

// Removes temporary files of this target that a writer left behind (killed while saving).
void RemoveStalePartials(const std::string& folder, const std::string& name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const std::string prefix = TempPrefix(name), oldPrefix = name + ".partial-";
    while (const dirent* e = readdir(dir)) {
        const std::string entry = e->d_name;
        time_t age = 0;
        if (entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0)
            age = kStaleSeconds;
        else if (entry.size() == oldPrefix.size() + 6 && entry.compare(0, oldPrefix.size(), oldPrefix) == 0)
            age = kOldStyleStaleSeconds;
        else
            continue;
        const std::string path = folder + "/" + entry;
        if (IsStale(path, age)) unlink(path.c_str());
    }
    closedir(dir);
}

std::string CannotCreate(int err, const std::string& folder) {
    switch (err) {
        case ENOENT:
            return "the folder " + folder + " does not exist";
        case ENOTDIR:
            return folder + " is not a folder";
        case EACCES:
        case EPERM:
            return "no permission to write in the folder " + folder;
        case EROFS:
            return "the folder " + folder + " is on a read-only file system";
        case ENOSPC:
        case EDQUOT:
            return "the disk is full";
        case ENAMETOOLONG:
            return "the file name is too long";
        default:
            return std::strerror(err);
    }
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // file systems that cannot sync a folder say so; the rename has happened either way
    close(fd);
}

}  // namespace

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
    final_ = FollowLinks(target_);
    const std::string folder = FolderOf(final_), name = NameOf(final_);
    struct stat st {};
    const bool exists = stat(final_.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            Fail(target_ + " is a folder", EISDIR);
            return;
        }
        if (!S_ISREG(st.st_mode)) {
            Fail(target_ + " is not a regular file", EINVAL);
            return;
        }
        // Even root is refused: a read-only file says "do not change me".
        if ((st.st_mode & 0222) == 0 || access(final_.c_str(), W_OK) != 0) {
            Fail("the file " + target_ + " is read-only", EACCES);
            return;
        }
    } else if (errno != ENOENT) {
        Fail(CannotCreate(errno, folder), errno);
        return;
    }
    struct stat folderStat {};
    if (stat(folder.c_str(), &folderStat) != 0) {
        Fail(CannotCreate(errno, folder), errno);
        return;
    }
    if (!S_ISDIR(folderStat.st_mode)) {
        Fail(CannotCreate(ENOTDIR, folder), ENOTDIR);
        return;
    }
    if (name.empty()) {
        Fail(target_ + " names no file", EISDIR);
        return;
    }
    RemoveStalePartials(folder, name);

    std::string templ = folder + "/" + TempPrefix(name) + "XXXXXX";
    const int fd = mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) {
        Fail(CannotCreate(errno, folder), errno);
        return;
    }
    temp_ = templ;
    flock(fd, LOCK_EX | LOCK_NB);  // held until the rename: marks the file as in use
    // Give the new file the old one's mode and owner, else what an ordinary new file would get (mkstemp
    // makes it private).
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~mask));
    if (exists && geteuid() == 0 && fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Another owner cannot be given here (a file system without owners): the file keeps root's.
    }
    if (exists && geteuid() == 0) fchmod(fd, st.st_mode & 07777);  // chown may clear set-id bits
    file_ = fdopen(fd, "wb");
    // Large writes (image files of tens of megabytes) go out in pieces of 1 MiB, not of 4 KiB.
    if (file_) std::setvbuf(file_, nullptr, _IOFBF, size_t{1} << 20);
    if (!file_) {
        const int err = errno;
        close(fd);
        unlink(temp_.c_str());
        temp_.clear();
        Fail(std::strerror(err), err);
    }
}

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Fail(const std::string& why, int err) {
    // The system's own words follow the plain ones, for whoever looks the error up.
    const std::string system = std::strerror(err);
    if (error_.empty()) error_ = err == EINVAL || why == system ? why : why + " (" + system + ")";
    errno = err;
    return false;
}

void AtomicFile::Discard() {
    const int err = errno;
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        unlink(temp_.c_str());
        temp_.clear();
    }
    errno = err;
}

bool AtomicFile::Commit(bool sync) {
    if (!file_) return false;
    const bool flushed =
        std::fflush(file_) == 0 && !std::ferror(file_) && (!sync || fsync(fileno(file_)) == 0);
    const int err = errno;
    // Renamed while still open and locked, so that no other writer takes it for a left-over meanwhile.
    if (!flushed || std::rename(temp_.c_str(), final_.c_str()) != 0) {
        const int renameErr = flushed ? errno : err;
        Discard();
        return Fail(
            renameErr == ENOSPC || renameErr == EDQUOT ? "the disk is full" : std::strerror(renameErr),
            renameErr);
    }
    temp_.clear();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (sync) SyncFolder(FolderOf(final_));
    return closed || Fail(std::strerror(errno), errno);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    AtomicFile out(path);
    bool ok = out.ok();
    if (ok && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.file()) != bytes.size())
        ok = false;
    ok = ok && out.Commit();
    if (!ok && error)
        *error = out.Error().empty() ? std::string("the file could not be written") : out.Error();
    return ok;
}

std::FILE* OpenInputFile(const std::string& path, std::string* why) {
    const auto fail = [&](const std::string& text, int err) -> std::FILE* {
        if (why) *why = text;
        errno = err;
        return nullptr;
    };
    // Not blocking: opening a pipe without a writer would wait forever.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) return fail("the file does not exist", err);
        if (err == EACCES || err == EPERM) return fail("no permission to read the file", err);
        return fail(std::strerror(err), err);
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        close(fd);
        return fail(folder ? "it is a folder, not a file" : "it is not a regular file",
                    folder ? EISDIR : EINVAL);
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        const int err = errno;
        close(fd);
        return fail(std::strerror(err), err);
    }
    return file;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::FILE* f = OpenInputFile(path);
    if (!f) return false;
    std::string data;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    const bool good = !std::ferror(f);
    std::fclose(f);
    if (good) bytes = std::move(data);
    return good;
}

}  // namespace velloc
