// The sounds every subsystem plays: the slots of the sound table
// (definitions/sounds.h loads it) and the system's own event sounds.
#pragma once
#include <string>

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

// Playing a slot; callers test the SOUND setting. An empty slot plays nothing
// and so stops what plays. A new sound replaces the one that plays.
void PlaySoundOnce(int slot);   // starts it, returns at once
void PlaySoundLoop(int slot);   // repeats it until the next sound or a stop
void PlaySoundToEnd(int slot);  // returns when it has finished
void StopSound();               // stops whatever plays
void PurgeSound();              // drops what plays before a tool-change sound
void StopPlayingSound();        // the stop the sound-off commands give (StopSound)

// Plays the named system sound ("SystemHand", ...) and returns when it ends.
void PlaySystemSoundAndWait(const std::string& name);
