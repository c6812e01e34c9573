// Hooks into the stand-ins of the units that are not built yet (input
// handlers, sounds, paint cycle...), so tests can drive the frame. They go with shell_placeholders.cpp.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/window/window_types.h"

struct PlaceholderHooks {
};
extern PlaceholderHooks gPlaceholderHooks;

void ResetShellPlaceholders();
