// The run modes: what a run does with the stock and the view. The run sets
// the mode (gRunMode); the cutters are handed it and reset or grow the dirty
// rectangle and reproject nodes by it.
#pragma once

enum RunMode {
    RUN_MODE_IDLE = 0,
    RUN_MODE_REAL_CUT = 1,
    RUN_MODE_SKIP_CUT = 2,
    RUN_MODE_CUT_AND_SHOW = 3,
    RUN_MODE_TOOL_TIP_PATH = 4,
    RUN_MODE_COMMAND_POINT_PATH = 5,
};
