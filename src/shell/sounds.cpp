#include "shell/sounds.h"

std::vector<int> gPlayedSounds;

// Recorded only until the sound table is loaded and played for real.
void PlaySoundOnce(int slot) { gPlayedSounds.push_back(slot); }

void ResetSoundGlobals() { gPlayedSounds.clear(); }
