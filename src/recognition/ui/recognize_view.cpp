/*
 * The result pane's plain-text editor keeps "\r\n" line ends outside and "\n" inside: texts are
 * folded to single breaks on the way in and widened again on the way out, so stored results keep
 * the recognizer's line ends.
 */
#include "recognize_view.h"

#include <QFontDatabase>

namespace velloc {

QFont CRecognizeView::ResultFont() {
    // The face the documents name first; where it is not installed, fonts that hold the same characters.
    QStringList families{QStringLiteral("宋体"), QStringLiteral("SimSun")};
    for (const QString& family : QFontDatabase::families(QFontDatabase::SimplifiedChinese))
        if (family.contains(QStringLiteral("CJK")) || family.contains(QStringLiteral("Song")))
            families << family;
    // Appended after the CJK and Song matches, so those are tried before any other Simplified
    // Chinese family.
    families << QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(11.5);
    return font;
}

CRecognizeView::CRecognizeView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("CRecognizeView"));
    setFont(ResultFont());
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void CRecognizeView::SetResultText(const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setPlainText(shown);
}

QString CRecognizeView::ResultText() const {
    QString text = toPlainText();
    // A round trip such as "a\r\nb" shown as "a\nb" comes back as "a\r\nb".
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

void CRecognizeView::InsertAtStart(const QString& text) {
    moveCursor(QTextCursor::Start);
    ensureCursorVisible();
    QString inserted = text;
    // Folded like SetResultText so the inserted text matches the shown single line breaks.
    inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    insertPlainText(inserted);
}

void CRecognizeView::ShowStored(const ResultTexts& results, const QString& path) {
    SetResultText(QString::fromStdU16String(results.Text(path.toStdU16String())));
}

void CRecognizeView::KeepText(ResultTexts& results, const QString& path) const {
    // Stores the "\r\n" form, which ShowStored passes back through SetResultText unchanged in
    // content.
    results.Keep(path.toStdU16String(), ResultText().toStdU16String());
}

}  // namespace velloc
