// Hooks into the stand-ins of the units the command dispatcher hands work to
// that are not built yet, so tests can drive the dispatcher. They go with
// dispatch_placeholders.cpp.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/window/window_types.h"

struct DispatchPlaceholderHooks {};
extern DispatchPlaceholderHooks gDispatchHooks;

// What the stand-ins were asked, in order ("WriteVerifyReport 1", "HandleStockCommand 32786", ...).
extern std::vector<std::string> gDispatchPlaceholderCalls;

void ResetDispatchPlaceholders();
