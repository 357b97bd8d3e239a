/*
 * Creates a uniquely named temporary file with mkstemps and wraps its descriptor in a stdio
 * stream; the destructor closes any open stream and deletes the file, whether or not Close ran
 * first.
 */
#include "private_temp_file.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace velloc {

PrivateTempFile::PrivateTempFile(const char* suffix) {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir && *dir ? dir : "/tmp") + "/velloc-XXXXXX" + suffix;
    // The suffix length tells mkstemps which trailing characters to keep, so only the six X
    // characters are replaced.
    const int fd = mkstemps(path_.data(), static_cast<int>(std::strlen(suffix)));  // mode 0600
    if (fd < 0) {
        path_.clear();
        return;
    }
    file_ = fdopen(fd, "wb");
    if (!file_) close(fd);
}

PrivateTempFile::~PrivateTempFile() {
    if (file_) std::fclose(file_);
    if (!path_.empty()) unlink(path_.c_str());
}

bool PrivateTempFile::Close() {
    if (!file_) return false;
    const bool ok = !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok && closed;
}

}  // namespace velloc
