// The system's own event sounds, played by name and waited for (the call is
// in sound_slots.h); what was asked, for tests.
#pragma once
#include <string>
#include <vector>

#include "definitions/sound_slots.h"

extern std::vector<std::string> gPlayedSystemSounds;  // names asked for, in order

void ResetSystemSoundGlobals();
