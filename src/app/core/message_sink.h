#pragma once

#include <functional>
#include <string>

namespace velloc {

// Answers and button sets of a message box, with the numbers the rest of the program compares against.
enum MessageAnswer : int {
    kIdOk = 1,
    kIdCancel = 2,
    kIdAbort = 3,
    kIdRetry = 4,
    kIdIgnore = 5,
    kIdYes = 6,
    kIdNo = 7
};
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageIcon { None, Information, Warning, Question, Stop };

struct MessageRequest {
    std::u16string text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int id = -1;  // string id of the text; -1 for a fixed text written into the program
    // The preselected button's answer (Enter chooses it; unattended runs answer it). 0: the first button.
    int defaultAnswer = 0;
};

// Where every message box of the core goes. The application installs its message-box override at
// start-up; until then (and in velloc-cli and tests) messages are logged to stderr as
// "message <id>: <text>" and answered with the default button. Any thread may call; the application's
// sink shows the box on the UI thread while the calling worker waits for the answer.
using MessageSink = std::function<int(const MessageRequest&)>;
void SetMessageSink(MessageSink sink);
int ShowMessage(const MessageRequest& request);
inline int ShowMessage(std::u16string text, MessageButtons buttons = MessageButtons::Ok,
                       MessageIcon icon = MessageIcon::None, int id = -1) {
    return ShowMessage(MessageRequest{std::move(text), buttons, icon, id});
}

// The default answer of a button set: the first button.
int DefaultAnswer(MessageButtons buttons);
// The default answer of a request: its preselected button when that belongs to its set, else the first.
int DefaultAnswer(const MessageRequest& request);
// The log line of a message: "message <id>: <text>" with "-" for a fixed text, as UTF-8.
std::string MessageLogLine(const MessageRequest& request);

}  // namespace velloc
