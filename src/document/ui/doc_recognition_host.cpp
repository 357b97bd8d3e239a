/*
 * Presents the document to the recognition code. Each call forwards to the document, its frame,
 * its file list, its result texts or its thumbnail strip. Most calls return an empty value or do
 * nothing when the frame or strip is absent. Recognised texts are stored in the document's result
 * texts, keyed by file path. Thumbnail filtering first changes the file list, then has the strip
 * rebuild its entries and refreshes every status-bar pane.
 */
#include "doc_recognition_host.h"

#include <algorithm>

#include "doc_frame.h"
#include "thumb_strip.h"
#include "velloc_doc.h"

namespace velloc {

CommandTable& DocRecognitionHost::Commands() {
    return doc_.Commands();
}

bool DocRecognitionHost::ImageMode() const {
    // Without a frame there is no other mode, so the document counts as being in image mode.
    return !doc_.Frame() || doc_.Frame()->Mode() == kModeImage;
}

QWidget* DocRecognitionHost::DialogParent() const {
    return doc_.Frame() ? doc_.Frame()->Window() : nullptr;
}

std::vector<std::u16string> DocRecognitionHost::SelectedPaths() const {
    std::vector<std::u16string> paths;
    // Strip indexes are turned into paths through the document's file list. With no strip, the
    // list is empty.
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

void DocRecognitionHost::ShowImage(const std::u16string& path) {
    doc_.ShowImageFile(QString::fromStdU16String(path));
}

ResultTexts& DocRecognitionHost::Results() {
    return doc_.Results();
}

QString DocRecognitionHost::SearchText() const {
    return doc_.Frame() ? doc_.Frame()->SearchText() : QString();
}

void DocRecognitionHost::ActivateThumbnails() {
    if (doc_.Frame()) doc_.Frame()->ActivateThumbnails();
}

void DocRecognitionHost::ShowOnlyThumbnails(const std::vector<std::u16string>& paths) {
    // The order matters: the file list is filtered first, so the strip and the status bar show the
    // filtered set.
    doc_.Files().ShowOnly(paths);
    if (ThumbStrip* strip = doc_.Strip()) strip->ShowEntries();
    doc_.UpdateStatusBar(StatusPanes::kAll);
}

bool DocRecognitionHost::ShowAllThumbnails() {
    // If ShowAll returns false, the strip and the status bar are left alone and false is passed
    // on.
    if (!doc_.Files().ShowAll()) return false;
    if (ThumbStrip* strip = doc_.Strip()) strip->ShowEntries();
    doc_.UpdateStatusBar(StatusPanes::kAll);
    return true;
}

void DocRecognitionHost::ShowFirstThumbnail() {
    ThumbStrip* strip = doc_.Strip();
    if (strip && strip->Count() > 0) {
        // Opening it (not only selecting it) keeps the result view and the document on the same file, so
        // that the view's text is later kept under the right path.
        strip->GoFirst();
        return;
    }
    // With no strip but some files, the first file is opened directly. A strip with no entries, or
    // no files at all, falls through and empties both the document and the result view.
    if (!strip && !doc_.Files().Empty()) {
        doc_.ShowImageFile(QString::fromStdU16String(doc_.Files().At(0).path));
        return;
    }
    doc_.ShowImageFile(QString());
    if (doc_.Frame()) doc_.Frame()->ShowResultText(QString());
}

QWidget* DocRecognitionHost::TextDropTarget() {
    DocFrame* frame = doc_.Frame();
    // Returns null when there is no frame or no result widget. Otherwise the result pane is opened
    // first, so the returned widget is visible as a drop target.
    if (!frame || !frame->ResultWidget()) return nullptr;
    frame->OpenResultPane();
    return frame->ResultWidget();
}

void DocRecognitionHost::DropText(const QString& text) {
    if (doc_.Frame()) doc_.Frame()->InsertResultText(text);
}

bool DocRecognitionHost::ConfirmDrop(const std::vector<std::u16string>& paths) const {
    std::vector<std::u16string> unsaved;
    // Keeps, in the order of Unsaved, only the unsaved paths that are also among the given paths.
    for (const std::u16string& path : doc_.Results().Unsaved())
        if (std::find(paths.begin(), paths.end(), path) != paths.end()) unsaved.push_back(path);
    // The drop goes ahead if none of those paths is unsaved, if no handler is set, or if the
    // handler returns true for the unsaved subset.
    return unsaved.empty() || !unsavedHandler_ || unsavedHandler_(unsaved);
}

RecognitionHost* RecognitionHostOf(DocumentInterface* document) {
    // A document of any other type gives a null host.
    auto* doc = dynamic_cast<CVellocDoc*>(document);
    return doc ? &doc->Recognition() : nullptr;
}

}  // namespace velloc
