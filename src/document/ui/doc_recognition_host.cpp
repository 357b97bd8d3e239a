#include "doc_recognition_host.h"

#include "doc_frame.h"
#include "thumb_strip.h"
#include "velloc_doc.h"

namespace velloc {

CommandTable& DocRecognitionHost::Commands() {
    return doc_.Commands();
}

bool DocRecognitionHost::ImageMode() const {
    return !doc_.Frame() || doc_.Frame()->Mode() == kModeImage;
}

QWidget* DocRecognitionHost::DialogParent() const {
    return doc_.Frame() ? doc_.Frame()->Window() : nullptr;
}

std::vector<std::u16string> DocRecognitionHost::SelectedPaths() const {
    std::vector<std::u16string> paths;
    if (ThumbStrip* strip = doc_.Strip())
        for (long index : strip->SelectedIndexes())
            paths.push_back(doc_.Files().PathOf(index));
    return paths;
}

const RasterImage* DocRecognitionHost::Image() const {
    return doc_.HasImage() ? doc_.Image() : nullptr;
}

QString DocRecognitionHost::ImagePath() const {
    return doc_.PathName();
}

void DocRecognitionHost::KeepResult(const std::u16string& path, const std::u16string& text) {
    doc_.Results().Keep(path, text);
}

std::u16string DocRecognitionHost::ResultFor(const std::u16string& path) const {
    return doc_.Results().Text(path);
}

QString DocRecognitionHost::ResultViewText() const {
    return doc_.Frame() ? doc_.Frame()->ResultText() : QString();
}

void DocRecognitionHost::ShowResultText(const QString& text) {
    if (doc_.Frame()) doc_.Frame()->ShowResultText(text);
}

void DocRecognitionHost::KeepRecognitionLanguage(int language, bool traditional) {
    doc_.KeepRecognitionLanguage({language, traditional});
}

RecognitionHost* RecognitionHostOf(DocumentInterface* document) {
    auto* doc = dynamic_cast<CVellocDoc*>(document);
    return doc ? &doc->Recognition() : nullptr;
}

}  // namespace velloc
