// The overlay painters the run engines call: the current block's path and the
// tool drawn at gControlPoint over what the window shows (no restore).
#pragma once
#include "view/path_overlay.h"
#include "view/tool_overlay.h"
