// The sound table: twenty WAV images kept in memory, played by slot (the
// slots and the playing are in sound_slots.h).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "definitions/sound_slots.h"

// File names of the slots, in slot order.
extern const char* const kSoundFileNames[SOUND_SLOT_COUNT];

// The WAV files as read, whole; an empty image is a file that was not found.
extern std::array<std::vector<uint8_t>, SOUND_SLOT_COUNT> gSoundImages;
extern int gSoundsLoaded;  // 1 once loading was tried: never tried again

extern std::vector<int> gPlayedSounds;   // slots asked for, in order

// At start-up when SOUND is on, and when it is switched on; freed at exit.
// Each file is looked for in the current folder, then in gProgramDirectory.
void LoadSounds();
void FreeSounds();

void ResetSoundGlobals();
