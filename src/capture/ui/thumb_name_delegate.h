#pragma once

#include <QString>
#include <QStyledItemDelegate>

class QFontMetrics;

namespace velloc {

// A file name shortened to fit a width so that names of one series stay told apart: the extension and
// the end of the name (where numbers and dates go) are kept, and "…" takes the place of a part after its
// first characters: "photo_17.jpg" becomes "ph…o_17.jpg", not "pho…jpg". A name that fits is returned
// whole; where not even "…" and the extension fit, the name is cut at its end.
QString ElideFileName(const QString& name, const QFontMetrics& metrics, int width);

// Draws the thumbnail strip's names shortened by ElideFileName.
class ThumbNameDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace velloc
