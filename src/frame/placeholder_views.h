#pragma once

#include <QString>
#include <QWidget>

#include "app_parts.h"
#include "document_interface.h"

namespace velloc {

// Stand-ins for the pane views and the document while their real classes are not registered. They have
// the object names of the real views (CVellocView, CVideoView, CThumbView, CRecognizeView) so the frame's
// panes, ids and switching work the same. UI thread only.
class PlaceholderView : public QWidget {
    Q_OBJECT
  public:
    PlaceholderView(const QString& className, const QString& caption, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
};

// The video pane without a camera pipeline: the preview never starts.
class PlaceholderVideoView : public PlaceholderView, public VideoPaneInterface {
    Q_OBJECT
  public:
    explicit PlaceholderVideoView(QWidget* parent);
    bool StartPreview() override { return false; }
    bool BusyWithPhoto() const override { return false; }
    void TakePhoto() override {}
};

// The result pane: a read-only text.
class PlaceholderResultView : public PlaceholderView, public ResultPaneInterface {
    Q_OBJECT
  public:
    explicit PlaceholderResultView(QWidget* parent);
    void SetResultText(const QString& text) override;
    QString ShownText() const override { return text_; }
    const QString& ResultText() const { return text_; }

  private:
    QString text_;
};

// A document that holds no image: opening a file only checks that it exists.
class PlaceholderDocument : public DocumentInterface {
    Q_OBJECT
  public:
    using DocumentInterface::DocumentInterface;
    bool OpenDocumentFile(const QString& path) override;
    bool SaveModified() override { return true; }
    bool HasImage() const override { return false; }
    QString Title() const override;
    CommandTable& Commands() override { return commands_; }
    const QString& Path() const { return path_; }

  private:
    CommandTable commands_;
    QString path_;
};

}  // namespace velloc
