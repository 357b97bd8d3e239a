/*
 * Converts between a list of named parts and the bytes of a zip archive held in memory, using
 * libzip. ZipPackage opens an archive over an empty, growable buffer source and adds each part
 * straight from its string. It then closes the archive, which writes the zip into the buffer, and
 * reopens the buffer to copy its bytes out. UnzipPackage opens a read-only, consistency-checked
 * archive over the given bytes and reads every entry, in index order, into parts.
 */
#include "zip_package.h"

#include <zip.h>

#include <memory>

namespace velloc {
namespace {

// Frees the buffer source on every return path of ZipPackage.
struct SourceDeleter {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using SourcePtr = std::unique_ptr<zip_source_t, SourceDeleter>;

}  // namespace

bool ZipPackage(const PackageParts& parts, std::string& bytes, std::string& error) {
    zip_error_t ze;
    zip_error_init(&ze);
    SourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &ze));
    if (!buffer) {
        error = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    zip_t* archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &ze);
    if (!archive) {
        error = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return false;
    }
    zip_error_fini(&ze);
    // The buffer outlives the archive: closing the archive writes into it.
    zip_source_keep(buffer.get());
    for (const auto& [name, data] : parts) {
        // With freep 0, libzip only points at each part's data, so parts must stay alive until
        // zip_close reads them.
        zip_source_t* part = zip_source_buffer(archive, data.data(), data.size(), 0);
        if (!part || zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8) < 0) {
            error = zip_strerror(archive);
            // A source that zip_file_add rejected is still owned here, so it is freed before the
            // archive is discarded.
            zip_source_free(part);
            zip_discard(archive);
            return false;
        }
    }
    if (zip_close(archive) < 0) {
        error = zip_strerror(archive);
        zip_discard(archive);
        return false;
    }
    zip_stat_t st;
    // After zip_close the buffer holds the finished archive; opening and stat-ing it gives its
    // size for the copy below.
    if (zip_source_open(buffer.get()) < 0 || zip_source_stat(buffer.get(), &st) < 0) {
        error = "the package cannot be read back from memory";
        return false;
    }
    bytes.resize(st.size);
    const zip_int64_t n = zip_source_read(buffer.get(), bytes.data(), st.size);
    zip_source_close(buffer.get());
    // Anything but one full read of st.size bytes counts as a failure.
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
        error = "the package cannot be read back from memory";
        return false;
    }
    return true;
}

bool UnzipPackage(const std::string& bytes, PackageParts& parts) {
    parts.clear();
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &ze);
    // On success the archive owns the source and zip_discard releases it. On failure the source is
    // freed below.
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &ze) : nullptr;
    zip_error_fini(&ze);
    if (!archive) {
        zip_source_free(source);
        return false;
    }
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        zip_stat_t st;
        zip_file_t* file = zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) == 0
                               ? zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)
                               : nullptr;
        if (!file) {
            ok = false;
            break;
        }
        std::string data(st.size, '\0');
        ok = zip_fread(file, data.data(), st.size) == static_cast<zip_int64_t>(st.size);
        zip_fclose(file);
        // A part that was read short is still appended; ok is then false, so the loop stops and
        // the caller gets false.
        parts.emplace_back(st.name, std::move(data));
    }
    zip_discard(archive);
    return ok;
}

}  // namespace velloc
