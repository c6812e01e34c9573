/*
 * Holds the current tool and resets it together with the tool profile.
 */
#include "kernel/current_tool.h"

#include "kernel/cutting_profile.h"

CurrentTool gCurrentTool;

void ResetCurrentToolGlobals() {
    gCurrentTool = CurrentTool{};
    gToolProfile = ToolProfile{};
}
