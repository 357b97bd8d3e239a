#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLabel;

namespace velloc {

// Turns a label into a hyperlink control: underlined text on a transparent background, blue
// (RGB 0, 0, 255) before and purple (RGB 128, 0, 128) after it was followed, the hand cursor over it.
// A click opens the target; without one, the string whose id is the control's id, else the label's own
// text; with none of these the click does nothing. When the desktop refuses to open it, it beeps.
// The link is a child of the label and lives as long as it. UI thread only.
class CStaticLink : public QObject {
    Q_OBJECT
  public:
    // controlId: the dialog control id of the label (0 for none); lookup gives a string by id.
    CStaticLink(QLabel* label, int controlId, QString target = {}, std::function<QString(int)> lookup = {});

    // What a click opens now (may be empty).
    QString Target() const;
    bool Visited() const { return visited_; }
    // Follows the link as a click does. False when nothing was opened.
    bool Follow();

    // Opens an address or a file; replaceable for tests. Returns whether the desktop took it.
    using Opener = std::function<bool(const QString&)>;
    static void SetOpener(Opener opener);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ApplyColour();

    QLabel* label_;
    int controlId_;
    QString target_;
    std::function<QString(int)> lookup_;
    bool visited_ = false;
};

}  // namespace velloc
