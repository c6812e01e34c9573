// Stand-ins for shell services that are declared but not built yet.
#include "shell/system_sounds.h"

std::vector<std::string> gPlayedSystemSounds;

// Recorded only until the sound layer plays system sounds.
void PlaySystemSoundAndWait(const std::string& name) { gPlayedSystemSounds.push_back(name); }

void ResetSystemSoundGlobals() { gPlayedSystemSounds.clear(); }
