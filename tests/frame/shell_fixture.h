#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "message_sink.h"

namespace velloc {
class CVellocApp;
}

// The application object every widget test of this program shares: created by the test main on a
// temporary program folder that holds the built resource sets and a copy of the default configuration,
// started (InitInstance) with the shell's placeholder parts. Message boxes are answered by `answer` and
// recorded.
struct TestShell {
    static velloc::CVellocApp& App();
    static QString ProgramFolder();
    static std::vector<velloc::MessageRequest>& Messages();
    static std::function<int(const velloc::MessageRequest&)>& Answer();
    // The ids of the recorded messages, in order.
    static std::vector<int> MessageIds();
};
