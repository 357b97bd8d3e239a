/*
 * Routes the core's message boxes through one process-wide sink that the application may replace
 * at any time. The sink is a function-local static guarded by its own mutex. ShowMessage copies
 * the sink under the lock and calls the copy outside it. Without a sink, it logs the message and
 * picks the default answer.
 */
#include "message_sink.h"

#include <cstdio>
#include <mutex>

#include "code_page.h"

namespace velloc {
namespace {

std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}

}  // namespace

int DefaultAnswer(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
        case MessageButtons::OkCancel:
            return kIdOk;
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel:
            return kIdYes;
        case MessageButtons::RetryCancel:
            return kIdRetry;
        case MessageButtons::AbortRetryIgnore:
            return kIdAbort;
    }
    // Reached only for a value outside the enumerators.
    return kIdOk;
}

int DefaultAnswer(const MessageRequest& request) {
    static constexpr struct {
        MessageButtons buttons;
        int answers[3];
    } kSets[] = {
        {MessageButtons::Ok, {kIdOk}},
        {MessageButtons::OkCancel, {kIdOk, kIdCancel}},
        {MessageButtons::YesNo, {kIdYes, kIdNo}},
        {MessageButtons::YesNoCancel, {kIdYes, kIdNo, kIdCancel}},
        {MessageButtons::RetryCancel, {kIdRetry, kIdCancel}},
        {MessageButtons::AbortRetryIgnore, {kIdAbort, kIdRetry, kIdIgnore}},
    };
    // Zero pads the shorter sets and is never a valid answer. For example, YesNo with
    // defaultAnswer kIdNo gives kIdNo, while kIdCancel is not in that set and falls back to
    // kIdYes.
    for (const auto& set : kSets)
        if (set.buttons == request.buttons)
            for (int answer : set.answers)
                if (answer != 0 && answer == request.defaultAnswer) return answer;
    return DefaultAnswer(request.buttons);
}

std::string MessageLogLine(const MessageRequest& request) {
    const std::string id = request.id < 0 ? std::string("-") : std::to_string(request.id);
    return "message " + id + ": " + ToUtf8(request.text);
}

void SetMessageSink(MessageSink sink) {
    std::lock_guard lock(SinkMutex());
    Sink() = std::move(sink);
}

int ShowMessage(const MessageRequest& request) {
    MessageSink sink;
    {
        std::lock_guard lock(SinkMutex());
        sink = Sink();
    }
    // The call runs without the lock, so a sink that waits on the UI thread, or that installs
    // another sink, holds up no other caller.
    if (sink) return sink(request);
    std::fprintf(stderr, "%s\n", MessageLogLine(request).c_str());
    return DefaultAnswer(request);
}

}  // namespace velloc
