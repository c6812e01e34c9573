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
int gDialogLoops = 0;  // modal dialog loops Qt runs now

void SyncShownWindows() {
  const auto now = Clock::now();
  if (now - gLastRefresh >= kRefreshInterval) {
    gLastRefresh = now;
    RefreshQtWindowsWithOpenDcs();
  }
  SyncQtWindows();
}

void ProcessAndSync(QEventLoop::ProcessEventsFlags flags) {
  const bool outer = !gInside;
  gInside = true;
  QCoreApplication::processEvents(flags);
  if (outer) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gInside = !outer;
  SyncShownWindows();
}
}  // namespace

// A message loop never ends for want of messages on the desktop: the user can
// always do something. (Called from inside a Qt handler, it waits in a nested loop.)
bool QtWaitForEvents(uint32_t timeoutMs) {
  SyncQtWindows();
  if (QueuedMessageCount() > 0) return true;
  // Our next timer wakes Qt's loop; it fires on the program's clock, not on Qt's.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  if (timeoutMs != UINT32_MAX) wake.start(static_cast<int>(timeoutMs > 0x7FFFFFFF ? 0x7FFFFFFF : timeoutMs));
  ProcessAndSync(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  gLastPump = Clock::now();
  return true;
}

void QtPumpEvents() {
  if (gInside) return;
  const auto now = Clock::now();
  if (now - gLastPump < kPumpInterval) return;
  gLastPump = now;
  if (gDialogLoops > 0) SyncShownWindows();  // the dialog's loop takes Qt's events
  else ProcessAndSync(QEventLoop::AllEvents);
}

void StopQtEventLoop() {
  gInside = false;
  gDialogLoops = 0;
}

QtDialogLoopScope::QtDialogLoopScope() { ++gDialogLoops; }
QtDialogLoopScope::~QtDialogLoopScope() {
  if (gDialogLoops > 0) --gDialogLoops;
}
