#include "platform/qt/qt_event_loop.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>

#include "platform/qt/qt_windows.h"
#include "platform/window/window.h"

namespace {
using Clock = std::chrono::steady_clock;
// A run pumps at every step; Qt is asked at most this often, and windows that
// are drawn through an open DC are shown anew at most this often.
constexpr auto kPumpInterval = std::chrono::milliseconds(10);
constexpr auto kRefreshInterval = std::chrono::milliseconds(30);
Clock::time_point gLastPump, gLastRefresh;
bool gInside = false;
QTimer* gWake = nullptr;

void ProcessAndSync(QEventLoop::ProcessEventsFlags flags) {
  gInside = true;
  QCoreApplication::processEvents(flags);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gInside = false;
  const auto now = Clock::now();
  if (now - gLastRefresh >= kRefreshInterval) {
    gLastRefresh = now;
    RefreshQtWindowsWithOpenDcs();
  }
  SyncQtWindows();
}
}  // namespace

bool QtWaitForEvents(uint32_t timeoutMs) {
  if (gInside) return false;  // never wait inside Qt's own handlers
  SyncQtWindows();
  if (QueuedMessageCount() > 0) return true;
  if (!gWake) {
    gWake = new QTimer;
    gWake->setSingleShot(true);
    gWake->setTimerType(Qt::PreciseTimer);
  }
  if (timeoutMs != UINT32_MAX) gWake->start(static_cast<int>(timeoutMs > 0x7FFFFFFF ? 0x7FFFFFFF : timeoutMs));
  ProcessAndSync(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  gWake->stop();
  gLastPump = Clock::now();
  return true;
}

void QtPumpEvents() {
  if (gInside) return;
  const auto now = Clock::now();
  if (now - gLastPump < kPumpInterval) return;
  gLastPump = now;
  ProcessAndSync(QEventLoop::AllEvents);
}

void StopQtEventLoop() {
  delete gWake;
  gWake = nullptr;
}
