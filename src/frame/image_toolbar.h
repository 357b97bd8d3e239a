#pragma once

#include <QToolBar>
#include <functional>
#include <vector>

namespace velloc {

class ResourceSet;

// A toolbar loaded from a toolbar resource whose buttons can take their images from three bitmaps
// (normal, hot, disabled). Button i (separators included) runs the command of the resource; its image is
// the i-th of the non-separator buttons unless SetButtonInfo says otherwise. UI thread only.
class ImageToolBar : public QToolBar {
    Q_OBJECT
  public:
    using ActionSource = std::function<QAction*(int id)>;

    ImageToolBar(const QString& objectName, QWidget* parent);

    // Builds the buttons of a toolbar resource with the toolbar's own small images (bitmap of the same
    // id, 16 pixels wide). False when the resource has no such toolbar.
    bool LoadToolBar(const ResourceSet& resources, int toolbarId, const ActionSource& actions);
    // Cuts the three bitmaps into images `width` wide (the disabled one only when its id is not 0) and
    // uses them as the buttons' normal, hot and disabled images. Any failure returns false and leaves the
    // toolbar's own images.
    bool SetImages(const ResourceSet& resources, int width, int normalId, int hotId, int disabledId);
    // Gives button `index` another command and image.
    void SetButtonInfo(int index, int command, int image);

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    int ButtonCommand(int index) const;
    int ButtonImage(int index) const;
    // The widget of button `index` (null for separators).
    QWidget* ButtonWidget(int index) const;
    QAction* ButtonAction(int index) const;

    // Flat and transparent: the bar paints no panel of its own (the rebar's skin shows through).
    void SetTransparent(bool transparent) { transparent_ = transparent; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    struct Button {
        int command = 0;
        int image = -1;
        QAction* action = nullptr;  // this bar's own action, mirroring the command's state
    };
    void ApplyImages();

    ActionSource actions_;
    const ResourceSet* resources_ = nullptr;
    std::vector<Button> buttons_;
    std::vector<QPixmap> normal_, hot_, disabled_;
    bool transparent_ = false;
};

}  // namespace velloc
