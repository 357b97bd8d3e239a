#pragma once

#include <QPlainTextEdit>
#include <QString>

#include "app_parts.h"
#include "result_texts.h"

namespace velloc {

// The result view in the lower pane of the work area: an editable plain text showing the recognised text
// of the current image. Texts are kept with "\r\n" line ends (as recognition gives them) and shown with
// plain line breaks. UI thread only.
class CRecognizeView : public QPlainTextEdit, public ResultPaneInterface {
    Q_OBJECT
  public:
    explicit CRecognizeView(QWidget* parent = nullptr);

    // Shows a text (the stored text of an image, a batch's result).
    void SetResultText(const QString& text) override;
    // The shown text, with "\r\n" line ends.
    QString ResultText() const;
    QString ShownText() const override { return ResultText(); }
    // The caret goes to the start and into view; the text is inserted there as one step of the undo.
    void InsertAtStart(const QString& text) override;
    // Shows the text stored for an image path, or nothing when none is stored.
    void ShowStored(const ResultTexts& results, const QString& path);
    // Keeps the shown (possibly edited) text under the image path (ResultTexts::Keep).
    void KeepText(ResultTexts& results, const QString& path) const;

    // The view's font: "宋体" at 11.5 points, falling back to an installed font with Chinese characters.
    static QFont ResultFont();
};

}  // namespace velloc
