#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace velloc {

// A file written in place of another only once it is complete: the bytes go to a temporary file in the
// target's folder, and Commit() flushes it to disk and renames it over the target. Destroying an
// uncommitted AtomicFile removes the temporary file and leaves the target as it was.
// One thread uses one AtomicFile; the path is UTF-8.
class AtomicFile {
  public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The open temporary file, or null when it could not be created (errno tells why).
    std::FILE* file() const { return file_; }
    bool ok() const { return file_ != nullptr; }
    // Flushes, syncs, closes and renames over the target. False (target untouched) on any failure.
    // A scratch file that is rewritten all the time may skip the sync (sync false): it is still replaced
    // whole, but not forced to the disk first.
    bool Commit(bool sync = true);

  private:
    void Discard();

    std::string target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
};

// Writes bytes to path through an AtomicFile. False when anything failed; the old file then stays.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);
// Reads a whole file. False when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace velloc
