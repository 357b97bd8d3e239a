#pragma once

#include "recognition_host.h"

namespace velloc {

class CVellocDoc;

// The document as recognition sees it. Owned by the document; UI thread only.
class DocRecognitionHost : public RecognitionHost {
  public:
    explicit DocRecognitionHost(CVellocDoc& doc) : doc_(doc) {}

    CommandTable& Commands() override;
    bool ImageMode() const override;
    QWidget* DialogParent() const override;
    std::vector<std::u16string> SelectedPaths() const override;
    const RasterImage* Image() const override;
    QString ImagePath() const override;
    void KeepResult(const std::u16string& path, const std::u16string& text) override;
    std::u16string ResultFor(const std::u16string& path) const override;
    ResultTexts& Results() override;
    QString ResultViewText() const override;
    void ShowResultText(const QString& text) override;
    void ShowImage(const std::u16string& path) override;
    void KeepRecognitionLanguage(int language, bool traditional) override;
    QString SearchText() const override;
    void ActivateThumbnails() override;
    void ShowOnlyThumbnails(const std::vector<std::u16string>& paths) override;
    bool ShowAllThumbnails() override;
    void ShowFirstThumbnail() override;
    void SetRegionHandler(RegionHandler handler) override { regionHandler_ = std::move(handler); }
    QWidget* TextDropTarget() override;
    void SetTextDragging(bool dragging) override { dragging_ = dragging; }
    void DropText(const QString& text) override;
    void SetUnsavedHandler(UnsavedHandler handler) override { unsavedHandler_ = std::move(handler); }

    // The document's drag flag.
    bool TextDragging() const { return dragging_; }
    // Of the given paths, those whose text was never written to a file are offered for saving first (the
    // result view's text kept before); false when the user keeps them.
    bool ConfirmDrop(const std::vector<std::u16string>& paths) const;

    // The image view calls this for a press with a region tool.
    void RegionPressed(int tool, const QRect& imageRect) const {
        if (regionHandler_) regionHandler_(tool, imageRect);
    }

  private:
    CVellocDoc& doc_;
    RegionHandler regionHandler_;
    UnsavedHandler unsavedHandler_;
    bool dragging_ = false;
};

}  // namespace velloc
