#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <functional>

class QFont;
class QLabel;
class QWidget;

namespace velloc {

// The picture of a text being dragged: the text (at most its first 100 lines count for the size, see
// MeasureDragImage) drawn in pure red with word wrapping on pure green, the green made transparent.
QPixmap TextDragPicture(const QString& text, const QFont& font);

// The text dragged from a recognised rectangle to the result view. Its picture follows the pointer in a
// small window of its own until the next release of a mouse button: a release over the target (or one of
// its children) drops the text there, a release anywhere else ends the drag without it, and so does Esc.
// The mouse events still reach their widgets as usual. UI thread only.
class CTextDragger : public QObject {
    Q_OBJECT
  public:
    explicit CTextDragger(QObject* parent = nullptr);
    ~CTextDragger() override;

    // Starts a drag (ending one still running) with the picture's corner at globalPos. drop runs on a
    // release over target.
    void Start(const QPixmap& picture, const QPoint& globalPos, QWidget* target, std::function<void()> drop);
    // Ends the drag without a drop.
    void End();
    bool Active() const { return active_; }
    // The window that shows the picture (tests).
    QWidget* PictureWindow() const;

  signals:
    void ended(bool dropped);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Finish(bool dropped);
    void MoveTo(const QPoint& globalPos);
    bool OverTarget(QObject* receiver, const QPoint& globalPos) const;

    QLabel* picture_ = nullptr;
    QPointer<QWidget> target_;
    std::function<void()> drop_;
    bool active_ = false;
};

}  // namespace velloc
