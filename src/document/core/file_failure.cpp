/*
 * Turns a failed open, or a save name without an extension, into the text a user sees.
 * LoadFailureText works from the file system down to the contents: stat and access come first,
 * then the header read by ReadImageInfo checked against the memory limit, then a signature test
 * that separates a file of another kind from a damaged picture. NameWithTypeExtension takes the
 * extension to add from the first pattern of the matching save row in FileTypeTable.
 */
#include "file_failure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "code_page.h"
#include "file_types.h"
#include "image_codec.h"
#include "image_format.h"
#include "image_info.h"
#include "raster_image.h"

namespace velloc {
namespace {

// Splits on '/' only, so "/a/b.png" gives "b.png" and a path without a '/' is returned whole.
std::string FileName(const std::string& path) {
    const size_t sep = path.find_last_of('/');
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// A dot counts only after the last '/' or '\' and only with a character after it: "scan.png" has
// an extension, while "scan." and "a.b/scan" have none.
bool HasExtension(const std::u16string& name) {
    const size_t dot = name.rfind(u'.');
    const size_t sep = name.find_last_of(u"/\\");
    return dot != std::u16string::npos && (sep == std::u16string::npos || dot > sep) && dot + 1 < name.size();
}

// Whether the file begins with the signature of a format the codecs read: then a file that does not
// decode is a damaged picture, not some other kind of file.
bool StartsLikeAPicture(const std::string& path) {
    // Zero-filled so a short read compares against zeros; each test runs only once enough bytes
    // were read (2, then 3, then 4).
    unsigned char head[4] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    const size_t n = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    if (n < 2) return false;
    if (head[0] == 'B' && head[1] == 'M') return true;
    if (n < 3) return false;
    if (head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return true;
    if (n < 4) return false;
    if (head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G') return true;
    return (head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
           (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42);
}

}  // namespace

std::u16string LoadFailureText(const std::string& path, const std::string& codecError) {
    struct stat st {};
    // ENOENT or ENOTDIR means nothing is at the path; any other errno from stat is shown through
    // strerror.
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return u"The picture does not exist, has been removed.";
        return FromUtf8("Cannot open " + path + ": " + std::strerror(errno) + ".");
    }
    if (S_ISDIR(st.st_mode)) return FromUtf8(path + " is a folder, not a picture.");
    // A pipe or device: opening it to look would block.
    if (!S_ISREG(st.st_mode)) return FromUtf8(path + " is not a regular file, not a picture.");
    // Read permission is checked before any decoding, so an existing but unreadable file is
    // reported with the errno from access.
    if (access(path.c_str(), R_OK) != 0)
        return FromUtf8("Cannot open " + path + ": " + std::strerror(errno) + ".");
    const std::string name = FileName(path);
    const std::optional<ImageInfo> info = ReadImageInfo(path);
    // Too large when the codec error starts with kMemoryExceeded (rfind at position 0 is a prefix
    // test), or when the header alone fails ImageSizeAllowed. The size is quoted only when the
    // header was read, for example "4000 x 3000 pixels".
    if (codecError.rfind(codec::kMemoryExceeded, 0) == 0 ||
        (info && !ImageSizeAllowed(info->width, info->height, NormalisedBpp(info->bpp)))) {
        const std::string size =
            info ? std::to_string(info->width) + " x " + std::to_string(info->height) + " pixels"
                 : "the picture";
        return FromUtf8(name + " is too large to open: " + size + " is over the memory limit.");
    }
    // With neither header info nor a known signature the file counts as another kind of file;
    // otherwise it is reported as damaged, with the codec error in parentheses when there is one.
    if (!info && !StartsLikeAPicture(path))
        return FromUtf8(name + " is not a picture the program can open (BMP, JPEG, PNG or TIFF).");
    return FromUtf8(name + " is damaged and cannot be opened" +
                    (codecError.empty() ? std::string() : " (" + codecError + ")") + ".");
}

std::u16string UnwritableTypeText(const std::u16string& path) {
    return u"Cannot save " + path + u": the program writes BMP, JPEG, PNG and TIFF pictures and PDF files.";
}

std::u16string NameWithTypeExtension(const std::u16string& name, int chosenType, uint32_t imageFormat) {
    // Empty names and names that already have an extension are returned as typed, so "scan.jpg"
    // stays even when PNG was chosen.
    if (name.empty() || HasExtension(name)) return name;
    // With "Supported files" chosen, the image's own format code selects the row; this works
    // because the table's format rows use the format codes as their types.
    const int type = chosenType == kTypeSupported ? static_cast<int>(imageFormat) : chosenType;
    for (const FileTypeRow& row : FileTypeTable()) {
        // The first saveable row with the type wins; open-only rows and the Supported rows are
        // skipped.
        if (row.type != type || row.type == kTypeSupported || !row.save) continue;
        const std::string pattern = row.pattern;  // "*.png;..."
        const size_t end = pattern.find(';');
        const std::u16string stem = name.back() == u'.' ? name.substr(0, name.size() - 1) : name;
        // substr drops the '*' and stops before the first ';': "*.jpg;*.jpeg" gives ".jpg". A
        // trailing dot is removed first, so "scan." becomes "scan.jpg".
        return stem + FromUtf8(pattern.substr(1, end == std::string::npos ? std::string::npos : end - 1));
    }
    // A type with no saveable row, such as 0, leaves the name unchanged.
    return name;
}

}  // namespace velloc
