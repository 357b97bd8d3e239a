/*
 * Builds a form with an optional list of camera modes and one widget per control that
 * controls_.List() reports: a check box for a boolean, a combo box for a menu, and otherwise a
 * slider with a number beside it. Every user edit goes through Write, which sets the control and
 * then calls Reread. Reread fetches the whole list again and updates each widget's value and
 * enabled state. This way, turning an automatic control on or off also updates the controls it
 * governs. widgets_ maps each control id to its widget and is the only link Reread has between a
 * control and its widget.
 */
#include "camera_properties_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace velloc {

CameraPropertiesDialog::CameraPropertiesDialog(CameraControls& controls, const QString& deviceName,
                                               QWidget* parent, const std::vector<CameraMode>& modes,
                                               const std::string& current,
                                               std::function<void(const std::string&)> chooseMode)
    : QDialog(parent), controls_(controls) {
    setWindowTitle(deviceName);
    auto* form = new QFormLayout;
    if (!modes.empty()) {
        // The camera's modes; the choice is kept in the profile and the picture starts again in it.
        auto* list = new QComboBox(this);
        list->setObjectName(QStringLiteral("modes"));
        for (const CameraMode& m : modes) {
            list->addItem(QString::fromStdString(m.Name()));
            // Modes are matched to current by name; if none matches, the combo stays on its first
            // item.
            if (m.Name() == current) list->setCurrentIndex(list->count() - 1);
        }
        // activated fires only on a user choice, not on the setCurrentIndex calls above, so
        // opening the dialog never calls chooseMode; an empty chooseMode is allowed and skipped.
        connect(list, &QComboBox::activated, this, [list, chooseMode](int index) {
            if (chooseMode) chooseMode(list->itemText(index).toStdString());
        });
        form->addRow(QStringLiteral("Mode"), list);
    }
    for (const CameraControl& c : controls_.List()) {
        QWidget* w = nullptr;
        if (c.type == CameraControl::kBoolean) {
            auto* box = new QCheckBox(this);
            box->setChecked(c.value != 0);
            connect(box, &QCheckBox::toggled, this, [this, id = c.id](bool on) { Write(id, on ? 1 : 0); });
            w = box;
        } else if (c.type == CameraControl::kMenu) {
            auto* combo = new QComboBox(this);
            // Each item carries the menu value, not its position, so Write sends the device value:
            // for entries {0: "Off", 3: "Auto"}, choosing "Auto" writes 3.
            for (const auto& [value, text] : c.menu) {
                combo->addItem(QString::fromStdString(text), value);
                if (value == c.value) combo->setCurrentIndex(combo->count() - 1);
            }
            connect(combo, &QComboBox::activated, this,
                    [this, combo, id = c.id](int index) { Write(id, combo->itemData(index).toInt()); });
            w = combo;
        } else {
            // valueChanged also fires for keyboard and wheel steps, so each step is written at
            // once; Reread's own setValue calls are kept out by the signal blocker.
            auto* slider = new QSlider(Qt::Horizontal, this);
            slider->setRange(c.minimum, c.maximum);
            slider->setSingleStep(c.step);
            slider->setValue(c.value);
            slider->setMinimumWidth(260);
            auto* value = new QLabel(QString::number(c.value), this);
            connect(slider, &QSlider::valueChanged, this, [this, value, id = c.id](int v) {
                value->setText(QString::number(v));
                Write(id, v);
            });
            // The slider and its number share one row widget, but widgets_ stores the slider
            // itself so that Reread's qobject_cast finds a QSlider; continue skips the common tail
            // because this row is already added.
            auto* row = new QWidget(this);
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(slider, 1);
            h->addWidget(value);
            form->addRow(QString::fromStdString(c.name), row);
            slider->setObjectName(QStringLiteral("v4l2-%1").arg(c.id));
            slider->setEnabled(!c.inactive);
            widgets_[c.id] = slider;
            continue;
        }
        w->setObjectName(QStringLiteral("v4l2-%1").arg(c.id));
        w->setEnabled(!c.inactive);
        widgets_[c.id] = w;
        form->addRow(QString::fromStdString(c.name), w);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The only button is Close, whose rejected signal is routed to accept, so closing that way
    // ends the dialog as Accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Returns null for an id that has no widget.
QWidget* CameraPropertiesDialog::ControlWidget(uint32_t id) const {
    const auto it = widgets_.find(id);
    return it == widgets_.end() ? nullptr : it->second;
}

// Always rereads after a write, because the value the device holds can differ from the one asked
// for, and other controls may change with it.
void CameraPropertiesDialog::Write(uint32_t id, int value) {
    controls_.Set(id, value);
    Reread();
}

// Controls without a widget are skipped.
void CameraPropertiesDialog::Reread() {
    // What the device holds now, and which controls an automatic one governs.
    for (const CameraControl& c : controls_.List()) {
        QWidget* w = ControlWidget(c.id);
        if (!w) continue;
        // Blocking signals keeps these programmatic updates from calling Write again and looping.
        const QSignalBlocker block(w);
        w->setEnabled(!c.inactive);
        // For a combo, findData returns -1 when the device value is not among the menu values,
        // which leaves the combo with no selection.
        if (auto* slider = qobject_cast<QSlider*>(w))
            slider->setValue(c.value);
        else if (auto* box = qobject_cast<QCheckBox*>(w))
            box->setChecked(c.value != 0);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentIndex(combo->findData(c.value));
    }
}

}  // namespace velloc
