// Our message loop on Qt's: GetMessage sleeps in Qt's event loop until a Qt event,
// a message of ours or our next timer; pumping processes what is pending and
// returns at once.
#pragma once
#include <cstdint>

bool QtWaitForEvents(uint32_t timeoutMs);
void QtPumpEvents();
void StopQtEventLoop();

// While Qt runs a modal dialog's loop, the dialog's steps and its pump run inside
// Qt's delivery of an event (a mouse move, a timer). Pumping there shows the
// model's windows but processes no Qt events in a loop nested in that delivery:
// a press and release taken in such a loop were lost to the button under them.
class QtDialogLoopScope {
 public:
  QtDialogLoopScope();
  ~QtDialogLoopScope();
  QtDialogLoopScope(const QtDialogLoopScope&) = delete;
  QtDialogLoopScope& operator=(const QtDialogLoopScope&) = delete;
};
