/*
 * Defines the header's logging categories, each enabled from info level up.
 */
#include "log_categories.h"

Q_LOGGING_CATEGORY(lcApp, "velloc.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFrame, "velloc.frame", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDocument, "velloc.document", QtInfoMsg)
Q_LOGGING_CATEGORY(lcCapture, "velloc.capture", QtInfoMsg)
Q_LOGGING_CATEGORY(lcOcr, "velloc.ocr", QtInfoMsg)
