#pragma once

#include <QEvent>

namespace velloc {

// Thread messages to the application thread: a posted event whose type is the message number.
// 2024 a button code from outside (wParam low byte = code, lParam 0), 2025 an image operation finished
// (wParam = command id), 2026 a batch recognition finished.
class ThreadEvent : public QEvent {
  public:
    static constexpr int kButton = 2024;
    static constexpr int kOperationFinished = 2025;
    static constexpr int kRecognitionFinished = 2026;

    ThreadEvent(int message, quint32 wParam, quint32 lParam)
        : QEvent(static_cast<QEvent::Type>(message)), wParam_(wParam), lParam_(lParam) {}

    int message() const { return static_cast<int>(type()); }
    quint32 wParam() const { return wParam_; }
    quint32 lParam() const { return lParam_; }
    static bool IsThreadMessage(int type) {
        return type == kButton || type == kOperationFinished || type == kRecognitionFinished;
    }

  private:
    quint32 wParam_;
    quint32 lParam_;
};

}  // namespace velloc
