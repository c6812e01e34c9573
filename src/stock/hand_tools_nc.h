// The points recorded by the hand tools written as an NC program.
#pragma once
#include <string>

#include "platform/window/window_types.h"

// Writes the recorded points to path (through a temporary file beside it, so a
// failed write leaves an earlier program as it was); the stock save's "Write
// Error" when it cannot.
// gNcOutputName takes the path. An empty list writes nothing. The box belongs
// to the main window, whatever window asked.
void WriteRecordedPointsAsNc(HWND window, const std::string& path);

// The name the next NC output is offered under: the last path written, or what
// the main window set at its creation.
extern std::string gNcOutputName;
