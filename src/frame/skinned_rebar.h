#pragma once

#include <QImage>
#include <QString>
#include <QToolBar>

namespace velloc {

// The bar that holds the main toolbar as a band with a gripper. Its background is the skin image
// `toolBarBack`, loaded on first paint: tiled across the width from the image's row 1 down, with the
// image's top two rows along the top edge and its lowest rows along the bottom edge. Without a usable
// image it paints a plain gradient from the palette. UI thread only.
class SkinnedRebar : public QToolBar {
    Q_OBJECT
  public:
    SkinnedRebar(const QString& skinPath, QWidget* parent);

    // The skin image once loaded (null when the file is missing or not an image).
    const QImage& Skin();
    // Paints the background of a bar of this size (tests draw into an image).
    void PaintBackground(QPainter& painter, const QSize& size);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString skinPath_;
    QImage skin_;
    bool loaded_ = false;
};

}  // namespace velloc
