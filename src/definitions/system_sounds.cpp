/*
 * Logs the name of each requested system sound, then plays it with SND_SYNC.
 */
#include "definitions/system_sounds.h"

#include "platform/os/sound.h"

std::vector<std::string> gPlayedSystemSounds;

void PlaySystemSoundAndWait(const std::string& name) {
  gPlayedSystemSounds.push_back(name);
  PlaySoundAlias(name, SND_SYNC);
}

void ResetSystemSoundGlobals() { gPlayedSystemSounds.clear(); }
