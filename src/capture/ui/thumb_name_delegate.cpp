#include "thumb_name_delegate.h"

#include <QFontMetrics>

namespace velloc {

QString ElideFileName(const QString& name, const QFontMetrics& metrics, int width) {
    if (metrics.horizontalAdvance(name) <= width) return name;
    const QString ellipsis(QChar(0x2026));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString stem = dot > 0 ? name.left(dot) : name;
    // Keep k characters of the stem, a third of them from its start and the rest from its end.
    for (qsizetype k = stem.size() - 1; k >= 1; --k) {
        const qsizetype head = k / 3;
        const QString candidate = stem.left(head) + ellipsis + stem.right(k - head) + extension;
        if (metrics.horizontalAdvance(candidate) <= width) return candidate;
    }
    if (metrics.horizontalAdvance(ellipsis + extension) <= width) return ellipsis + extension;
    return metrics.elidedText(name, Qt::ElideRight, width);
}

void ThumbNameDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!option->features.testFlag(QStyleOptionViewItem::HasDisplay)) return;
    // The text rectangle is the cell less the style's margins on both sides.
    const int width = option->rect.width() - 8;
    option->text = ElideFileName(option->text, option->fontMetrics, width);
    option->textElideMode = Qt::ElideNone;
}

}  // namespace velloc
