/*
 * Shows a QMessageBox for a MessageRequest and turns the clicked Qt button back into the program's
 * answer ids. The button set, icon and default button all come from the request. With a loaded
 * resource set, the caption and every present button's label come from its strings. kButtons is
 * the one table linking each Qt button to its answer id and string id; it is used both to relabel
 * the buttons and to map the result.
 */
#include "message_box.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <cstdio>

#include "resource_set.h"
#include "velloc_ids.h"

namespace velloc {
namespace {

struct ButtonRow {
    QMessageBox::StandardButton button;
    int answer;
    int stringId;
};
// Each Qt button appears once, so mapping the clicked button is unambiguous. Close answers
// kIdCancel and Help answers kIdOk.
constexpr ButtonRow kButtons[] = {
    {QMessageBox::Yes, kIdYes, kStrButtonYes},       {QMessageBox::No, kIdNo, kStrButtonNo},
    {QMessageBox::Ok, kIdOk, kStrButtonOk},          {QMessageBox::Cancel, kIdCancel, kStrButtonCancel},
    {QMessageBox::Retry, kIdRetry, kStrButtonRetry}, {QMessageBox::Ignore, kIdIgnore, kStrButtonIgnore},
    {QMessageBox::Abort, kIdAbort, kStrButtonAbort}, {QMessageBox::Close, kIdCancel, kStrButtonClose},
    {QMessageBox::Help, kIdOk, kStrButtonHelp},
};

QMessageBox::StandardButtons ButtonsOf(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MessageButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case MessageButtons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    // Reached only for a value outside the enumerators; the box then has a single OK button.
    return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(const MessageRequest& request) {
    switch (request.icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Stop:
            return QMessageBox::Critical;
        case MessageIcon::None:
            break;
    }
    // With icon None, OK, OK/Cancel, Yes/No and Yes/No/Cancel boxes get the warning icon;
    // Retry/Cancel and Abort/Retry/Ignore boxes get none.
    switch (request.buttons) {
        case MessageButtons::Ok:
        case MessageButtons::OkCancel:
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return QMessageBox::Warning;
        default:
            return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton DefaultButtonOf(const MessageRequest& request) {
    // Any answer without its own case, kIdOk among them, selects the OK button.
    switch (DefaultAnswer(request)) {
        case kIdYes:
            return QMessageBox::Yes;
        case kIdNo:
            return QMessageBox::No;
        case kIdCancel:
            return QMessageBox::Cancel;
        case kIdIgnore:
            return QMessageBox::Ignore;
        case kIdRetry:
            return QMessageBox::Retry;
        case kIdAbort:
            return QMessageBox::Abort;
        default:
            return QMessageBox::Ok;
    }
}

}  // namespace

QString MessageCaption(const ResourceSet* resources) {
    // Falls back to the fixed name when no set is given, when the set is not loaded, or when it
    // lacks the title string.
    if (resources && resources->Loaded() && resources->HasString(kStrAppTitle))
        return resources->String(kStrAppTitle);
    return QStringLiteral("Velloc");
}

int ShowMessageBox(const MessageRequest& request, const ResourceSet* resources, QWidget* parent) {
    QMessageBox box(IconOf(request), MessageCaption(resources), QString::fromStdU16String(request.text),
                    ButtonsOf(request.buttons), parent);
    // Application modal: no other window of the program takes input while the box is open.
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(DefaultButtonOf(request));
    if (resources && resources->Loaded()) {
        for (const ButtonRow& row : kButtons) {
            QAbstractButton* button = box.button(row.button);
            const QString text = resources->String(row.stringId);
            // A button the box lacks, or an empty string, leaves Qt's own label.
            if (button && !text.isEmpty()) button->setText(text);
        }
    }
    // With standard buttons, exec returns the StandardButton that was clicked.
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const ButtonRow& row : kButtons)
        if (row.button == clicked) return row.answer;
    // Closed without a button (Escape or the window's close box): Cancel when there is one, else No / OK.
    if (ButtonsOf(request.buttons) & QMessageBox::Cancel) return kIdCancel;
    if (request.buttons == MessageButtons::YesNo) return kIdNo;
    // Reached for OK and Abort/Retry/Ignore boxes. Closing either without a button answers kIdOk.
    return kIdOk;
}

}  // namespace velloc
