// The current tool: copies of one pot's records of the tool table, made when
// the pot comes into the spindle, so that the cutters never read the table.
#pragma once
#include <cstdint>

#include "definitions/machine_table.h"
#include "definitions/tool_table.h"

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

// Makes the pot the current tool and builds its cutting profile. Callers make
// the pair of calls SelectTool(pot, 1, 0) (plain profile and display) and
// SelectTool(pot, 0, grid pitch) (the profile the kernel cuts with). A pot whose
// tool is not defined, or that the table does not hold, only marks the current
// tool record as undefined; the rest stays in force.
void SelectTool(int pot, int refreshDisplay, double clearancePitch);

// Start values of gCurrentTool and gToolProfile.
void ResetCurrentToolGlobals();
