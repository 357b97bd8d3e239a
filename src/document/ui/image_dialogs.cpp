/*
 * Builds the rotate and resize dialogs in code. Each dialog and control is named after its
 * resource ids, so ApplyDialogTexts can swap in the language's texts. The resize dialog keeps the
 * original size and its width-to-height ratio, and updates newWidth_ and newHeight_ whenever the
 * factor, width or height field is edited. accept checks the values before closing, and callers
 * read NewWidth and NewHeight afterwards.
 */
#include "image_dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "resource_set.h"
#include "ui_support.h"
#include "velloc_app.h"
#include "velloc_ids.h"

namespace velloc {
namespace {

// A label named for its control id, so that the language's dialog texts reach it.
QLabel* Label(const QString& text, int id, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The "c<id>" object name is what ApplyDialogTexts matches a text to.
    label->setObjectName(QStringLiteral("c%1").arg(id));
    return label;
}

QDialogButtonBox* OkCancel(QDialog* dialog) {
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    // The OK and Cancel buttons get the names c1 and c2, so language texts reach them as well.
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("c1"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("c2"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

void ApplyTexts(int templateId, QDialog* dialog) {
    // Without an application or a resource set, the tr texts given in code stay.
    if (CVellocApp* app = CVellocApp::Instance(); app && app->Resources())
        app->Resources()->ApplyDialogTexts(templateId, dialog);
}

}  // namespace

CAngleDialog::CAngleDialog(QWidget* parent, float angle) : QDialog(parent) {
    setObjectName(QStringLiteral("dlg134"));
    setWindowTitle(tr("Rotate"));
    angle_ = new QLineEdit(QString::number(static_cast<double>(angle)), this);
    angle_->setObjectName(QStringLiteral("c1024"));
    // The validator limits typing to -360 .. 360 with up to three decimals.
    angle_->setValidator(new QDoubleValidator(-360.0, 360.0, 3, angle_));
    keep_ = new QCheckBox(tr("Keep the image size"), this);
    keep_->setObjectName(QStringLiteral("c1030"));
    keep_->setChecked(true);
    auto* form = new QFormLayout(this);
    form->addRow(Label(tr("Angle (degrees):"), 11024, this), angle_);
    form->addRow(keep_);
    form->addRow(OkCancel(this));
    ApplyTexts(134, this);
}

float CAngleDialog::Angle() const {
    // toFloat returns 0 for text that does not parse, such as an empty field.
    return angle_->text().toFloat();
}

bool CAngleDialog::KeepSize() const {
    return keep_->isChecked();
}

CResizeDialog::CResizeDialog(QWidget* parent, long width, long height)
    : QDialog(parent), width_(width), height_(height), ratio_(height ? float(width) / float(height) : 1.0f) {
    setObjectName(QStringLiteral("dlg135"));
    setWindowTitle(tr("Resize"));
    byFactor_ = new QRadioButton(tr("By factor"), this);
    byFactor_->setObjectName(QStringLiteral("c1052"));
    bySize_ = new QRadioButton(tr("To size"), this);
    bySize_->setObjectName(QStringLiteral("c1055"));
    factor_ = new QLineEdit(QStringLiteral("1.0"), this);
    factor_->setObjectName(QStringLiteral("c1054"));
    widthEdit_ = new QLineEdit(this);
    widthEdit_->setObjectName(QStringLiteral("c1058"));
    widthEdit_->setValidator(new QIntValidator(0, 1 << 30, widthEdit_));
    heightEdit_ = new QLineEdit(this);
    heightEdit_->setObjectName(QStringLiteral("c1060"));
    heightEdit_->setValidator(new QIntValidator(0, 1 << 30, heightEdit_));
    keepRatio_ = new QCheckBox(tr("Keep the ratio"), this);
    keepRatio_->setObjectName(QStringLiteral("c1061"));
    keepRatio_->setChecked(true);
    auto* form = new QFormLayout(this);
    form->addRow(byFactor_, factor_);
    form->addRow(bySize_);
    form->addRow(Label(tr("Width:"), 11058, this), widthEdit_);
    form->addRow(Label(tr("Height:"), 11060, this), heightEdit_);
    form->addRow(keepRatio_);
    form->addRow(OkCancel(this));
    ApplyTexts(135, this);

    // The new size starts as the original, so an OK with nothing edited returns the same size;
    // factor mode is selected on opening.
    newWidth_ = width_, newHeight_ = height_;
    ShowSizes();
    ChooseFactor(true);
    connect(factor_, &QLineEdit::textEdited, this, &CResizeDialog::FactorEdited);
    connect(widthEdit_, &QLineEdit::textEdited, this, &CResizeDialog::WidthEdited);
    connect(heightEdit_, &QLineEdit::textEdited, this, &CResizeDialog::HeightEdited);
    // Clicking the keep-ratio box recomputes the height from the current width.
    connect(keepRatio_, &QCheckBox::clicked, this, &CResizeDialog::WidthEdited);
    connect(byFactor_, &QRadioButton::clicked, this, [this] { ChooseFactor(true); });
    connect(bySize_, &QRadioButton::clicked, this, [this] { ChooseFactor(false); });
}

void CResizeDialog::ChooseFactor(bool factor) {
    byFactor_->setChecked(factor);
    bySize_->setChecked(!factor);
    factor_->setEnabled(factor);
    widthEdit_->setEnabled(!factor);
    heightEdit_->setEnabled(!factor);
    keepRatio_->setEnabled(!factor);
}

void CResizeDialog::ShowSizes() {
    widthEdit_->setText(QString::number(newWidth_));
    heightEdit_->setText(QString::number(newHeight_));
}

void CResizeDialog::FactorEdited(const QString& text) {
    // Text still being typed is skipped: "", "1." and "1.50" all leave the sizes as they were,
    // while "1.5" turns 800 x 600 into 1200 x 900.
    if (text.isEmpty() || text.endsWith(QLatin1Char('.')) ||
        (text.contains(QLatin1Char('.')) && text.endsWith(QLatin1Char('0'))))
        return;
    bool ok = false;
    // fabs makes a negative factor act as a positive one, so "-2" gives 1600 x 1200; text that
    // does not parse changes nothing.
    const double f = std::fabs(text.toDouble(&ok));
    if (!ok) return;
    // The cast truncates: a factor of 0.5 on a width of 801 gives 400.
    newWidth_ = static_cast<long>(f * static_cast<double>(width_));
    newHeight_ = static_cast<long>(f * static_cast<double>(height_));
    ShowSizes();
}

void CResizeDialog::WidthEdited() {
    newWidth_ = widthEdit_->text().toLong();
    if (keepRatio_->isChecked()) {
        // With ratio 1.333 and width 400, 400 / 1.333 + 0.5 = 300.49..., which rounds to 300.
        newHeight_ = static_cast<long>(static_cast<float>(newWidth_) / ratio_ + 0.5f);
        heightEdit_->setText(QString::number(newHeight_));
    }
}

void CResizeDialog::HeightEdited() {
    newHeight_ = heightEdit_->text().toLong();
    if (keepRatio_->isChecked()) {
        // With ratio 1.333 and height 300, 300 * 1.333 + 0.5 = 400.5, which gives 400.
        newWidth_ = static_cast<long>(static_cast<float>(newHeight_) * ratio_ + 0.5f);
        widthEdit_->setText(QString::number(newWidth_));
    }
}

void CResizeDialog::accept() {
    // In factor mode only the factor's range is checked here; the sizes used are the ones
    // FactorEdited last computed.
    if (byFactor_->isChecked()) {
        const double f = factor_->text().toDouble();
        if (f < 0.1 || f > 10.0) {
            ShowFixedText(tr("Please enter a factor between 0.1 and 10."), MessageButtons::Ok,
                          MessageIcon::Warning);
            return;
        }
    } else {
        // In size mode the fields are read again, so the text on screen is what counts.
        newWidth_ = widthEdit_->text().toLong();
        newHeight_ = heightEdit_->text().toLong();
    }
    // toLong gives 0 for an empty field, so an empty field is refused here too, and the dialog
    // stays open.
    if (newWidth_ == 0 || newHeight_ == 0) {
        AskString(kMsgSizeNotPositive, MessageButtons::Ok, MessageIcon::Stop);
        return;
    }
    QDialog::accept();
}

}  // namespace velloc
