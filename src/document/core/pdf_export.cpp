#include "pdf_export.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "image_format.h"
#include "pdf_writer.h"

namespace velloc {
namespace {

// A JPEG file only this process can read, in the temporary folder; removed when the object goes.
class PrivateTempJpeg {
  public:
    PrivateTempJpeg() {
        const char* dir = std::getenv("TMPDIR");
        path_ = std::string(dir && *dir ? dir : "/tmp") + "/velloc-page-XXXXXX.jpg";
        const int fd = mkstemps(path_.data(), 4);  // created with mode 0600
        if (fd < 0) {
            path_.clear();
            return;
        }
        file_ = fdopen(fd, "wb");
        if (!file_) close(fd);
    }
    ~PrivateTempJpeg() {
        if (file_) std::fclose(file_);
        if (!path_.empty()) unlink(path_.c_str());
    }
    PrivateTempJpeg(const PrivateTempJpeg&) = delete;
    PrivateTempJpeg& operator=(const PrivateTempJpeg&) = delete;

    std::FILE* file() const { return file_; }
    const std::string& path() const { return path_; }
    bool Close() {
        const bool ok = file_ && std::fclose(file_) == 0;
        file_ = nullptr;
        return ok;
    }

  private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace

bool ExportImagesToPdf(const std::vector<std::string>& imagePaths, const std::string& pdfPath,
                       RasterImage& work, std::string& message) {
    message.clear();
    if (imagePaths.empty()) return true;
    for (const std::string& path : imagePaths) {
        if (FormatByThreeLetterRule(path) == kFormatUnknown) {
            message = "Cannot export to PDF: " + path + " is not a BMP, JPEG, PNG or TIFF file.";
            return false;
        }
    }
    PdfWriter writer;
    if (!writer.Begin()) {
        message = "Cannot export to PDF: " + writer.Error() + ".";
        return false;
    }
    for (const std::string& path : imagePaths) {
        if (!work.Load(path, FormatByThreeLetterRule(path))) {
            message = "Cannot export to PDF: " + path + " cannot be read (" + work.LastError() + ").";
            return false;
        }
        PrivateTempJpeg temp;
        if (!temp.file()) {
            message = "Cannot export to PDF: no temporary file for the JPEG data.";
            return false;
        }
        const bool encoded = work.Encode(temp.file(), kFormatJpeg);
        if (!temp.Close() || !encoded) {
            message =
                "Cannot export to PDF: " + path + " cannot be encoded as JPEG (" + work.LastError() + ").";
            return false;
        }
        if (!writer.AddJpegPage(temp.path())) {
            message = "Cannot export to PDF: page for " + path + ": " + writer.Error() + ".";
            return false;
        }
    }
    if (!writer.End(pdfPath)) {
        message = "Cannot export to PDF: " + writer.Error() + ".";
        return false;
    }
    return true;
}

}  // namespace velloc
