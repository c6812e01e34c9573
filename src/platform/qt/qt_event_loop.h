// Our message loop on Qt's: GetMessage sleeps in Qt's event loop until a Qt event,
// a message of ours or our next timer; pumping processes what is pending and
// returns at once.
#pragma once
#include <cstdint>

bool QtWaitForEvents(uint32_t timeoutMs);
void QtPumpEvents();
void StopQtEventLoop();
