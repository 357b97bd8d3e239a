#pragma once

#include <QDialog>
#include <QImage>
#include <functional>

class QPrinter;
class QPrintPreviewWidget;
class QToolButton;

namespace velloc {

// The print preview (CPreviewView2): the page as the kept printer will print it, with the tool bar of
// dialog resource 152: Print (kCmdPrint), Fit to page (kCmdPrintScaling94), 96 dpi (kCmdPrintScaling96),
// Portrait / Landscape (kCmdPreviewPortrait / kCmdPreviewLandscape) and Close (kCmdPrintPreview). Portrait
// and landscape set the kept printer's orientation, so the next print uses it too. UI thread only.
class CPreviewView2 : public QDialog {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<int()> mode;             // the print-scaling mode (94 / 96)
        std::function<void(int)> commandSent;  // kCmdPrintScaling94 / 96, kCmdPrint given to the main window
    };
    CPreviewView2(QWidget* parent, QPrinter& printer, QImage printable, Hooks hooks);
    bool Landscape() const { return landscape_; }
    void SetLandscape(bool landscape);  // kCmdPreviewLandscape (true) / kCmdPreviewPortrait
    void Refresh();                     // draws the pages again (after a mode change)
    QPrintPreviewWidget* Preview() const { return preview_; }

  private:
    void PaintPages(QPrinter* printer);
    QToolButton* Button(int id, const QString& text, std::function<void()> action);

    QPrinter& printer_;
    QImage printable_;
    Hooks hooks_;
    bool landscape_ = false;
    QPrintPreviewWidget* preview_;
    QToolButton* fit_;
    QToolButton* at96_;
    QToolButton* portrait_;
    QToolButton* landscapeButton_;
};

}  // namespace velloc
