#pragma once

#include <cstdio>
#include <string>

namespace velloc {

// A file only this process can read (mode 0600) in the temporary folder ($TMPDIR, else /tmp), with a fresh
// unique name ending in suffix, so concurrent processes never share one. Open for writing after
// construction; removed when the object goes. One thread uses one object.
class PrivateTempFile {
  public:
    explicit PrivateTempFile(const char* suffix);
    ~PrivateTempFile();
    PrivateTempFile(const PrivateTempFile&) = delete;
    PrivateTempFile& operator=(const PrivateTempFile&) = delete;

    std::FILE* file() const { return file_; }
    const std::string& path() const { return path_; }
    // Closes the file (it stays on disk until the object goes); false when a write or the close failed.
    bool Close();

  private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace velloc
