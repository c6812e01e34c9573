// The system's own event sounds, played by name and waited for.
#pragma once
#include <string>
#include <vector>

// Plays the named system sound ("SystemHand", ...) and returns when it ends.
void PlaySystemSoundAndWait(const std::string& name);

extern std::vector<std::string> gPlayedSystemSounds;  // names asked for, in order

void ResetSystemSoundGlobals();
