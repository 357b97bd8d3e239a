#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velloc {

class Recognizer;

// The document's result map: an image file's full path to its recognised text, in plain code-unit order.
using ResultMap = std::map<std::u16string, std::u16string>;

// What one batch recognises.
struct BatchRequest {
    std::vector<std::u16string> paths;  // the selected thumbnails' full paths, in list order
    int language = 0;                   // engine language code
    std::u16string failureText;         // stored for a page that fails or gives no text
    std::u16string exportPath;          // the pending export's path
    bool traditional = false;           // Chinese wanted in Traditional characters, whatever the interface
};

// Recognises every page of a batch in order and stores each page's text in results under its path
// (replacing an older entry). A page that cannot be loaded or recognised stores FailureText of the failure
// text and the reason; a page without text stores the failure text. exportMode is handed to GetText for
// the first page and reset to 0 after each page.
//
// Runs on the batch worker while the UI thread waits in the modal wait dialog: the recognizer, results and
// exportMode belong to the worker until it returns. stopRequested, when given, is asked before every page
// (on the worker): true ends the batch there, and the pages done keep their texts. Returns the number of
// pages done.
size_t RecognizeBatch(Recognizer& recognizer, const BatchRequest& request, ResultMap& results,
                      int& exportMode, const std::function<bool()>& stopRequested = {});

// Recognises one image file: loads it (type from the file name), starts the engine for the language and
// recognises the whole page. The text, or the failure text with the reason.
std::u16string RecognizeFile(Recognizer& recognizer, const std::u16string& path, int language,
                             const std::u16string& failureText, const std::u16string& exportPath,
                             int exportMode);

}  // namespace velloc
