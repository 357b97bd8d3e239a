#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace velloc {

AtomicFile::AtomicFile(std::string target) : target_(std::move(target)) {
    std::vector<char> templ(target_.begin(), target_.end());
    const char suffix[] = ".partial-XXXXXX";
    templ.insert(templ.end(), suffix, suffix + sizeof(suffix));  // includes the terminator
    const int fd = mkstemp(templ.data());
    if (fd < 0) return;
    temp_ = templ.data();
    // Give the new file the permissions an ordinary new file would get (mkstemp makes it private).
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st {};
    const mode_t mode = stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~mask);
    fchmod(fd, mode);
    file_ = fdopen(fd, "wb");
    if (!file_) {
        const int err = errno;
        close(fd);
        unlink(temp_.c_str());
        temp_.clear();
        errno = err;
    }
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temp_.empty()) {
        const int err = errno;
        unlink(temp_.c_str());
        temp_.clear();
        errno = err;
    }
}

bool AtomicFile::Commit(bool sync) {
    if (!file_) return false;
    bool good = std::fflush(file_) == 0 && !std::ferror(file_);
    good = good && (!sync || fsync(fileno(file_)) == 0);
    const int closed = std::fclose(file_);
    file_ = nullptr;
    good = good && closed == 0;
    if (good && std::rename(temp_.c_str(), target_.c_str()) == 0) {
        temp_.clear();
        return true;
    }
    Discard();
    return false;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile out(path);
    if (!out.ok()) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.file()) != bytes.size())
        return false;
    return out.Commit();
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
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
