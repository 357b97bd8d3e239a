#pragma once

class QPrinter;
class QWidget;

namespace velloc {

// The printer chosen in Print setup (and the orientation the preview sets), kept while the program runs.
// Every print and preview starts from it. UI thread only.
QPrinter& KeptPrinter();

// Print setup: the print dialog on the kept printer with OK instead of Print. It chooses printer, paper
// and orientation and prints nothing. True when the choice was kept. The same with or without a document.
bool RunPrintSetup(QWidget* parent);

}  // namespace velloc
