#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace velloc {

// A file written in place of another only once it is complete: the bytes go to a temporary file in the
// target's folder, and Commit() flushes it to disk, renames it over the target and syncs the folder.
// Destroying an uncommitted AtomicFile removes the temporary file and leaves the target as it was.
//
// The save respects the file it replaces: a symbolic link is followed, so the file it names gets the new
// content and the link stays; the new file keeps the old one's mode (and owner, when running as root); a
// read-only file, a folder or anything else that is not a regular file is refused. Temporary names are
// short (".vl" + a hash of the name + 6 characters), so any name the folder allows can be saved, and
// temporary files of the same target left by a writer that died are removed.
// One thread uses one AtomicFile; the path is UTF-8.
class AtomicFile {
  public:
    explicit AtomicFile(std::string target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // The open temporary file, or null when it could not be created (errno and Error() tell why).
    std::FILE* file() const { return file_; }
    bool ok() const { return file_ != nullptr; }
    // Flushes, syncs and renames over the target. False (target untouched) on any failure.
    // A scratch file that is rewritten all the time may skip the syncs (sync false): it is still replaced
    // whole, but not forced to the disk first.
    bool Commit(bool sync = true);
    // Why the file cannot be written ("the folder /x does not exist", "the file is read-only", ...);
    // empty while nothing failed.
    const std::string& Error() const { return error_; }

  private:
    void Discard();
    bool Fail(const std::string& why, int err);

    std::string target_;  // the path as given
    std::string final_;   // the file that gets the content: the target, or where its links lead
    std::string temp_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

// Writes bytes to path through an AtomicFile. False when anything failed; the old file then stays, and
// *error (when given) says why.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);
// Reads a whole file. False when it cannot be opened or read, or is not a regular file.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Opens a file for reading only when it is a regular file: a pipe with no writer, a device or a folder
// is refused without blocking. Null with *why set ("the file does not exist", "it is a folder", ...).
std::FILE* OpenInputFile(const std::string& path, std::string* why = nullptr);

}  // namespace velloc
