// How the tool's clearance and the holder's growth are taken: none, from the
// grid pitch, or a given value. The settings hold the mode; the cutting
// profile grows the tool by it.
#pragma once

enum ClearanceMode : int { CLEARANCE_NONE = 0, CLEARANCE_FROM_PITCH = 1, CLEARANCE_VALUE = 2 };
