#pragma once

#include <QLoggingCategory>

// One logging category per subsystem, so that a user turns on what they need, for example
// QT_LOGGING_RULES="velloc.ocr.debug=true". Info and warnings are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcApp)       // velloc.app: start-up, messages, configuration, help
Q_DECLARE_LOGGING_CATEGORY(lcFrame)     // velloc.frame: the main window and its panes
Q_DECLARE_LOGGING_CATEGORY(lcDocument)  // velloc.document: the image, its commands, saving and export
Q_DECLARE_LOGGING_CATEGORY(lcCapture)   // velloc.capture: the camera, photographs, the thumbnail strip
Q_DECLARE_LOGGING_CATEGORY(lcOcr)       // velloc.ocr: recognition
