// The sound table: twenty WAV images kept in memory, played by slot.
#pragma once
#include <vector>

enum SoundSlot {
  SOUND_AIR_CUT = 0,
  SOUND_CUTTING = 1,
  SOUND_GRINDER = 2,
  SOUND_GRINDING = 3,
  SOUND_GRINDER_OFF = 4,
  SOUND_BRUSH = 5,
  SOUND_SPATULA_START = 6,
  SOUND_SPATULA = 7,
  SOUND_SPATULA_DOWN = 8,
  SOUND_PAINT_CAN_DOWN = 9,
  SOUND_SANDER = 10,
  SOUND_SANDER_DOWN = 11,
  SOUND_BEEP = 12,
  SOUND_TOOL_BROKEN = 13,
  SOUND_TOOL_CHANGE = 14,
  SOUND_PRESS = 15,
  SOUND_TOUCH = 16,
  SOUND_WELDING = 17,
  SOUND_WELDER_DOWN = 18,
  SOUND_WORK_SET = 19,
  SOUND_SLOT_COUNT = 20,
};

// Starts the slot's sound once, without waiting. Callers test the SOUND setting.
void PlaySoundOnce(int slot);

extern std::vector<int> gPlayedSounds;   // slots asked for, in order

// At start-up when SOUND is on, and when it is switched on; freed at exit.
void LoadSounds();
void FreeSounds();

void ResetSoundGlobals();
