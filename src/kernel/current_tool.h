// The current tool: copies of one pot's records of the tool table, made when
// the pot comes into the spindle (definitions/tool_selection.h), so that the
// cutters never read the table.
#pragma once
#include <cstdint>

#include "kernel/tool_records.h"

struct CurrentTool {
    ToolRecord tool;            // fluteLength raised for LENGTH2A and LENGTH3A tools
    ToolLengthRecord length;
    ArborRecord arbor;          // step diameters grown by the arbor clearance when asked
    OptFeedTable optFeed;
    float shift = 0;            // length shift in mm
    int pen = 0;                // 0..8
    uint8_t penCode = 0;        // the byte the cutters write into the paint layer
    AttachmentRecord attachment;  // the machine's initial attachment; widths grown when asked
    int attachmentCheck = 0;
    float optFeedStart = 50.0f;
    float optFeedMax = 0;
    int temporary = 0;          // the plug-in or NC-data tool of pot 0 is current
};

extern CurrentTool gCurrentTool;

// Start values of gCurrentTool and gToolProfile.
void ResetCurrentToolGlobals();
