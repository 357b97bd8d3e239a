#pragma once

#include <QEvent>

#include "velloc_ids.h"

namespace velloc {

// Thread messages to the application thread: a posted event whose type is the message number
// (ThreadMessage in velloc_ids.h).
class ThreadEvent : public QEvent {
  public:
    static constexpr int kButton = kThreadButton;
    static constexpr int kOperationFinished = kThreadOperationFinished;
    static constexpr int kRecognitionFinished = kThreadRecognitionFinished;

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
