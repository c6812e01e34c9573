// The kernel service the grid readers call when a file brings a new pitch:
// the current tool's cutting profile is rebuilt for it.
#pragma once
#include "kernel/current_tool.h"
