/*
 * Builds the text stamp dialog, which edits a private copy of TextStampSettings. Most controls
 * write into settings_ as soon as they change, and accept() takes the final text and checkbox
 * states before closing. StampTextColours previews the text and background colours by formatting
 * every block of the edit's document. ChooseColour updates the settings and re-highlights through
 * RepaintText. Controls get object names from their ids through Named, and after the layout is
 * built, texts from the resources for kTemplate can be applied over the built-in ones.
 */
#include "stamp_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSyntaxHighlighter>
#include <QVBoxLayout>
#include <cmath>

#include "qt_text_rasterizer.h"
#include "resource_set.h"
#include "velloc_app.h"

namespace velloc {

// Paints every character of the text edit in the text colour on the background colour; the rest of the
// edit stays white (its base colour).
class StampTextColours : public QSyntaxHighlighter {
  public:
    // The highlighter attaches to the document it is given, and SetColours colours the existing
    // text straight away.
    StampTextColours(QTextDocument* document, uint32_t text, uint32_t background)
        : QSyntaxHighlighter(document) {
        SetColours(text, background);
    }
    void SetColours(uint32_t text, uint32_t background) {
        format_.setForeground(QColor(StampRed(text), StampGreen(text), StampBlue(text)));
        format_.setBackground(QColor(StampRed(background), StampGreen(background), StampBlue(background)));
        // rehighlight runs highlightBlock on every block, so text already typed takes the new
        // colours at once.
        rehighlight();
    }

  protected:
    // Only characters get the format, so empty space in the edit keeps the base colour.
    void highlightBlock(const QString& text) override { setFormat(0, int(text.size()), format_); }

  private:
    QTextCharFormat format_;
};

namespace {

// This template id names the dialog object and selects the resource texts applied at the end of
// the constructor.
constexpr int kTemplate = 179;

template <class W>
W* Named(W* widget, int id) {
    // For example, id 1023 gives the object name "c1023".
    widget->setObjectName(QStringLiteral("c%1").arg(id));
    return widget;
}

// Ticks are every 5 on both sides. The range is set before the value, so QSlider clamps the
// position, for example 130 with max 100 shows 100.
QSlider* Slider(QWidget* parent, int id, int max, int line, int page, int position) {
    auto* s = Named(new QSlider(Qt::Horizontal, parent), id);
    s->setTickPosition(QSlider::TicksBothSides);
    s->setTickInterval(5);
    s->setSingleStep(line);
    s->setPageStep(page);
    s->setRange(0, max);
    s->setValue(position);
    return s;
}

}  // namespace

CTextStampDialog::CTextStampDialog(QWidget* parent, const TextStampSettings& settings)
    : QDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("dlg%1").arg(kTemplate));
    setWindowTitle(tr("Text Stamp"));
    settings_.backgroundColor = StampColor(255, 255, 255);  // white every time the dialog opens

    text_ = Named(new QPlainTextEdit(this), 1023);
    text_->setFont(StampQFont(settings_.font));
    // StampLines splits the stored text into lines, which are joined with '\n' for the edit.
    // accept() turns them back into "\r\n".
    text_->setPlainText(StampLines(settings_.text).join(QChar('\n')));
    // The whole text starts selected, so typing replaces it.
    text_->selectAll();
    text_->ensureCursorVisible();
    QPalette palette = text_->palette();
    palette.setColor(QPalette::Base, Qt::white);
    text_->setPalette(palette);
    // Built after the palette change and given the document as parent, so it lives as long as the
    // edit.
    colours_ = new StampTextColours(text_->document(), settings_.textColor, settings_.backgroundColor);

    auto* font = Named(new QPushButton(tr("Font..."), this), 1069);
    auto* textColour = Named(new QPushButton(tr("Text Colour..."), this), 1070);
    backgroundButton_ = Named(new QPushButton(tr("Background..."), this), 1071);
    connect(font, &QPushButton::clicked, this, &CTextStampDialog::ChooseFont);
    connect(textColour, &QPushButton::clicked, this, [this] { ChooseColour(true); });
    connect(backgroundButton_, &QPushButton::clicked, this, [this] { ChooseColour(false); });

    align_[0] = Named(new QRadioButton(tr("Left"), this), 1025);
    align_[1] = Named(new QRadioButton(tr("Centre"), this), 1021);
    align_[2] = Named(new QRadioButton(tr("Right"), this), 1076);
    // Any alignment other than 0 or 2 is shown as Centre, for example 7 checks the Centre button.
    const int alignment = (settings_.alignment == 0 || settings_.alignment == 2) ? settings_.alignment : 1;
    align_[alignment]->setChecked(true);
    for (int i = 0; i < 3; ++i)
        connect(align_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Only the button that turns on writes the value, so the one switched off by the group
            // leaves it alone.
            if (on) settings_.alignment = i;
        });

    opaque_ = Named(new QCheckBox(tr("Opaque box"), this), 1031);
    opaque_->setChecked(settings_.opaque);
    smooth_ = Named(new QCheckBox(tr("Smooth edges"), this), 1077);
    smooth_->setChecked(settings_.smooth);
    connect(opaque_, &QCheckBox::toggled, this, &CTextStampDialog::OpaqueChanged);
    connect(smooth_, &QCheckBox::toggled, this, [this](bool on) { settings_.smooth = on; });

    // A NaN or infinite transparency starts the slider at 0. For example, 0.35 gives lround(35.0)
    // = 35.
    const float t = std::isfinite(settings_.transparency) ? settings_.transparency : 0.0f;
    transparency_ = Slider(this, 1072, 100, 10, 20, static_cast<int>(std::lround(t * 100)));
    transparencyLabel_ = Named(new QLabel(this), 1073);
    rounding_ = Slider(this, 1074, 50, 5, 10, settings_.rounding);
    roundingLabel_ = Named(new QLabel(this), 1075);
    transparencyName_ = Named(new QLabel(tr("Transparency:"), this), 11072);
    roundingName_ = Named(new QLabel(tr("Corner rounding:"), this), 11074);
    // Every move of a slider (dragged, clicked or by key) is taken: the label always shows the stored value.
    connect(transparency_, &QSlider::valueChanged, this, [this](int v) {
        // For example, 35 stores 0.35f, and ShowTransparency prints it back as "35%".
        settings_.transparency = static_cast<float>(v * 0.01);
        ShowTransparency();
    });
    connect(rounding_, &QSlider::valueChanged, this, [this](int v) {
        settings_.rounding = static_cast<uint8_t>(v);
        ShowRounding();
    });
    // These connections were made after setValue, so the labels are filled once here for the
    // starting values.
    ShowTransparency();
    ShowRounding();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Named(buttons->button(QDialogButtonBox::Ok), 1);
    Named(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* colourRow = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(font), static_cast<QWidget*>(textColour),
                       static_cast<QWidget*>(backgroundButton_)})
        colourRow->addWidget(w);
    auto* alignRow = new QHBoxLayout;
    for (QRadioButton* r : align_)
        alignRow->addWidget(r);
    alignRow->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(opaque_, 0, 0);
    grid->addWidget(smooth_, 0, 1);
    grid->addWidget(transparencyName_, 1, 0);
    grid->addWidget(transparency_, 1, 1);
    grid->addWidget(transparencyLabel_, 1, 2);
    grid->addWidget(roundingName_, 2, 0);
    grid->addWidget(rounding_, 2, 1);
    grid->addWidget(roundingLabel_, 2, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(colourRow);
    layout->addLayout(alignRow);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Run once so the opacity-dependent controls start enabled or disabled to match the box. It
    // also copies the box state into settings_.opaque.
    OpaqueChanged();
    // Resource texts are applied only when the application and its resources exist, after every
    // control has been named.
    if (CVellocApp* app = CVellocApp::Instance(); app && app->Resources())
        app->Resources()->ApplyDialogTexts(kTemplate, this);
    text_->setFocus();
}

void CTextStampDialog::ChooseFont() {
    bool ok = false;
    // The dialog opens on the stored font. Cancel leaves the settings untouched.
    const QFont chosen = QFontDialog::getFont(&ok, StampQFont(settings_.font), this);
    if (!ok) return;
    // The edit is given the font as converted back from the stored form, so it shows what will be
    // stamped.
    settings_.font = StampFontOf(chosen);
    text_->setFont(StampQFont(settings_.font));
}

void CTextStampDialog::ChooseColour(bool text) {
    // A reference to the chosen field lets one path serve both colour buttons.
    uint32_t& colour = text ? settings_.textColor : settings_.backgroundColor;
    const QColor chosen =
        QColorDialog::getColor(QColor(StampRed(colour), StampGreen(colour), StampBlue(colour)), this);
    // QColorDialog returns an invalid colour on cancel, which leaves the colour as it was.
    if (!chosen.isValid()) return;
    colour = StampColor(uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()));
    RepaintText();
}

void CTextStampDialog::RepaintText() {
    colours_->SetColours(settings_.textColor, settings_.backgroundColor);
}

void CTextStampDialog::OpaqueChanged() {
    settings_.opaque = opaque_->isChecked();
    // The background button, both sliders and their value labels are usable only with an opaque
    // box. The two name labels stay enabled.
    for (QWidget* w : {static_cast<QWidget*>(backgroundButton_), static_cast<QWidget*>(transparency_),
                       static_cast<QWidget*>(transparencyLabel_), static_cast<QWidget*>(rounding_),
                       static_cast<QWidget*>(roundingLabel_)})
        w->setEnabled(settings_.opaque);
}

void CTextStampDialog::ShowTransparency() {
    // For example, 0.35 prints as "35%".
    transparencyLabel_->setText(QString::asprintf("%.0f%%", double(settings_.transparency) * 100));
}

void CTextStampDialog::ShowRounding() {
    roundingLabel_->setText(QString::asprintf("%d%%", int(settings_.rounding)));
}

void CTextStampDialog::accept() {
    QString text = text_->toPlainText();
    // Line breaks become "\r\n" before the cut, so each one counts as two characters against the
    // limit.
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    // The text is kept to at most kTextSize - 1 UTF-16 units.
    settings_.text = text.left(int(TextStampSettings::kTextSize) - 1).toStdU16String();
    // The checkbox states are read again here, as well as through their toggled handlers.
    settings_.opaque = opaque_->isChecked();
    settings_.smooth = smooth_->isChecked();
    QDialog::accept();
}

}  // namespace velloc
