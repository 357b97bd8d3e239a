/*
 * Builds the capture settings form with objects named "c" plus a control number, applies the
 * dialog texts of a resource template, and then fills the controls from CaptureSettings::Read.
 * While the dialog is open, the increment's text field and its spin box follow each other, and the
 * radio buttons enable or disable both of them. accept reads the controls through Values and
 * checks them with FirstRangeRefused. On a refusal it shows the range, focuses the field and keeps
 * the dialog open. Otherwise it writes the values with StoreDialogValues and closes.
 */
#include "capture_settings_dialog.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

#include "code_page.h"
#include "config_file.h"
#include "file_utils.h"
#include "program_files.h"
#include "resource_set.h"
#include "ui_support.h"
#include "velloc_app.h"
#include "velloc_ids.h"

namespace velloc {
namespace {

// Template number passed to ApplyDialogTexts for this dialog.
constexpr int kTemplate = 133;

// Object names come from control numbers: 1001 gives "c1001". Labels use the number of their field
// plus 10000, e.g. 11001 for 1001.
QString Name(int control) {
    return QStringLiteral("c%1").arg(control);
}

// Fields of the entry key in the kTakePhotosSet section, one item each; a missing entry gives an
// empty list.
QStringList List(const ConfigFile& config, const QString& key) {
    ConfigEntry entry;
    QStringList list;
    if (config.GetEntry(key.toStdU16String(), entry, cfg::kTakePhotosSet))
        for (const std::u16string& f : entry.fields())
            list << QString::fromStdU16String(f);
    return list;
}

// Labels are created without text; their text comes from the dialog texts applied by object name.
QLabel* Label(int control, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(Name(control));
    return label;
}

}  // namespace

CCaptureSettingsDlg::CCaptureSettingsDlg(ConfigFile& config, const QString& language, bool presetArea,
                                         QWidget* parent)
    : QDialog(parent), config_(config) {
    setObjectName(QStringLiteral("CCaptureSettingsDlg"));
    fileName_ = new QLineEdit(this);
    fileName_->setObjectName(Name(1001));
    byDate_ = new QRadioButton(this);
    byDate_->setObjectName(Name(1004));
    byNumber_ = new QRadioButton(this);
    byNumber_->setObjectName(Name(1005));
    increment_ = new QLineEdit(this);
    increment_->setObjectName(Name(1007));
    spin_ = new QSpinBox(this);
    spin_->setObjectName(Name(1042));
    // The spin box is held to the same range that accept checks for the increment.
    spin_->setRange(kIncrementRange.min, kIncrementRange.max);
    spin_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Narrow enough to show only the arrows; the line edit beside it shows the number.
    spin_->setMaximumWidth(24);
    page_ = new QComboBox(this);
    page_->setObjectName(Name(1013));
    direction_ = new QComboBox(this);
    direction_->setObjectName(Name(1014));
    format_ = new QComboBox(this);
    format_->setObjectName(Name(1017));
    // Editable, so a format outside the four listed can be typed, and setCurrentText below can
    // show a stored one that is not listed.
    format_->setEditable(true);
    format_->addItems(
        {QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("png"), QStringLiteral("tif")});
    savePath_ = new QLineEdit(this);
    savePath_->setObjectName(Name(1015));
    savePath_->setMinimumWidth(320);
    auto* browse = new QPushButton(this);
    browse->setObjectName(Name(1003));
    auto* open = new QPushButton(this);
    open->setObjectName(Name(1002));
    thumbnailNum_ = new QLineEdit(this);
    thumbnailNum_->setObjectName(Name(1008));
    interval_ = new QLineEdit(this);
    interval_->setObjectName(Name(1078));

    auto* naming = new QGroupBox(this);
    naming->setObjectName(Name(11004));
    auto* namingRow = new QHBoxLayout(naming);
    namingRow->addWidget(byDate_);
    namingRow->addWidget(byNumber_);
    namingRow->addWidget(Label(11007, this));
    namingRow->addWidget(increment_);
    namingRow->addWidget(spin_);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(savePath_, 1);
    folderRow->addWidget(browse);
    folderRow->addWidget(open);
    auto* form = new QFormLayout;
    form->addRow(Label(11001, this), fileName_);
    form->addRow(naming);
    form->addRow(Label(11013, this), page_);
    form->addRow(Label(11014, this), direction_);
    form->addRow(Label(11017, this), format_);
    form->addRow(Label(11015, this), folderRow);
    form->addRow(Label(11008, this), thumbnailNum_);
    form->addRow(Label(11078, this), interval_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(Name(1));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(Name(2));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // Texts are applied only after every named control exists, so each one can receive its text.
    if (CVellocApp* app = CVellocApp::Instance(); app && app->Resources())
        app->Resources()->ApplyDialogTexts(kTemplate, this);

    // Opening: the lists of the interface language, then the values.
    page_->addItems(List(config, language + QStringLiteral("Page")));
    direction_->addItems(List(config, language + QStringLiteral("ImgDir")));
    const CaptureSettings s = CaptureSettings::Read(config);
    fileName_->setText(QString::fromStdU16String(s.fileName));
    // A stored page outside the list leaves no page selected (-1) instead of a wrong one.
    const int pagePosition = PagePosition(config, EffectivePageName(config, presetArea));
    if (pagePosition >= 0 && pagePosition < page_->count())
        page_->setCurrentIndex(pagePosition);
    else
        page_->setCurrentIndex(-1);
    format_->setCurrentText(QString::fromStdU16String(s.pictureFormat));
    // The stored direction index is used only when the list has that many entries; otherwise
    // nothing is selected.
    direction_->setCurrentIndex(
        s.imageDirection >= 0 && s.imageDirection < direction_->count() ? s.imageDirection : -1);
    const std::u16string folder = ResolvePhotoFolder(s.savePath, DocumentsFolder());
    // The resolved folder is created on opening, so Open and Browse start from an existing folder.
    EnsureFolder(folder);
    savePath_->setText(QString::fromStdU16String(folder));
    // Kept so that a caller can compare the size after OK with the size at opening.
    openingThumbnailNum_ = s.thumbnailNum;
    thumbnailNum_->setText(QString::number(s.thumbnailNum));
    increment_->setText(QString::number(s.increment));
    spin_->setValue(s.increment);
    interval_->setText(QString::number(s.interval));
    (s.nomenclature ? byNumber_ : byDate_)->setChecked(true);
    // The increment can be edited only with running numbers.
    increment_->setEnabled(s.nomenclature != 0);
    spin_->setEnabled(s.nomenclature != 0);
    // Removed after the current page was chosen from the full list, so a position read from the
    // configuration refers to the list that includes the preset item.
    if (!presetArea && page_->count() > kPresetPagePosition) page_->removeItem(kPresetPagePosition);

    // toggled fires for both buttons of the pair, so this one handler covers switching either way.
    connect(byDate_, &QRadioButton::toggled, this, [this](bool date) {
        increment_->setEnabled(!date);
        spin_->setEnabled(!date);
    });
    // setText does not emit textEdited, so this does not feed back into the handler below.
    connect(spin_, &QSpinBox::valueChanged, this, [this](int v) { increment_->setText(QString::number(v)); });
    // The blocker stops the spin box from rewriting text the user is typing. Typing "70000" clamps
    // the spin box to 65535 but leaves "70000" in the field, so accept's range check still sees
    // and refuses it.
    connect(increment_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QSignalBlocker block(spin_);
        spin_->setValue(t.toInt());
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen =
            QFileDialog::getExistingDirectory(this, ResString(kMsgChooseFolder), savePath_->text());
        if (!chosen.isEmpty()) savePath_->setText(chosen);
    });
    connect(open, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(savePath_->text() + QLatin1Char('/'))); });
    // Routed to the override so that OK is checked before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &CCaptureSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Reads the numbers from the line edits, not the spin box, so out-of-range text reaches the check
// in accept.
CaptureDialogValues CCaptureSettingsDlg::Values() const {
    CaptureDialogValues v;
    v.fileName = fileName_->text().toStdU16String();
    v.pagePosition = page_->currentIndex();
    v.pictureFormat = format_->currentText().toStdU16String();
    v.directionPosition = direction_->currentIndex();
    v.savePath = savePath_->text().toStdU16String();
    v.thumbnailNum = TextToInt(thumbnailNum_->text().toStdU16String());
    v.increment = TextToInt(increment_->text().toStdU16String());
    v.interval = TextToInt(interval_->text().toStdU16String());
    v.numbered = byNumber_->isChecked();
    return v;
}

// Only the first refused value is reported; the others are checked again on the next OK.
void CCaptureSettingsDlg::accept() {
    const CaptureDialogValues v = Values();
    if (const auto refused = FirstRangeRefused(v)) {
        ShowFixedText(QStringLiteral("Please enter an integer between %1 and %2.")
                          .arg(refused->range.min)
                          .arg(refused->range.max),
                      MessageButtons::Ok, MessageIcon::Warning);
        const std::u16string key = refused->key;
        // Any refused key other than the increment or the thumbnail size is taken to be the
        // interval.
        QLineEdit* field = key == capture_key::kIncrement      ? increment_
                           : key == capture_key::kThumbnailNum ? thumbnailNum_
                                                               : interval_;
        field->setFocus();
        field->selectAll();
        return;
    }
    // Only reached when every range passed; Cancel never gets here.
    StoreDialogValues(config_, v);
    QDialog::accept();
}

}  // namespace velloc
