#pragma once

#include <QString>

#include "message_sink.h"

class QWidget;

namespace velloc {

class ResourceSet;

// The message-box override. Writes "message <id>: <text>" to stderr, then shows an application-modal
// box whose caption is string kStrAppTitle and whose buttons carry strings kStrButtonYes to kStrButtonHelp of
// the resource set; without a loaded set the caption is the program's name and the buttons keep Qt's texts.
// A box without an icon gets the exclamation icon when its buttons are OK, OK/Cancel, Yes/No or
// Yes/No/Cancel. Returns the answer (kIdOk ...). UI thread only.
int ShowMessageBox(const MessageRequest& request, const ResourceSet* resources, QWidget* parent);

// The caption and the button texts the box uses (for tests and the About box).
QString MessageCaption(const ResourceSet* resources);

}  // namespace velloc
