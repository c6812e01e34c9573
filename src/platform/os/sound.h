// The sound service: plays WAV images held in memory, and the system's event
// sounds by name. Every request is recorded in order, so callers and tests see
// exactly what was asked; the desktop installs a player that also makes it heard.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How a request plays; combined with |.
enum SoundFlags : unsigned {
  SND_SYNC = 0x0000,    // returns when the sound has finished
  SND_ASYNC = 0x0001,   // returns at once
  SND_MEMORY = 0x0004,  // the sound is a WAV image in memory
  SND_LOOP = 0x0008,    // repeats until the next sound or a stop
  SND_PURGE = 0x0040,   // drops whatever is queued or playing
};

struct SoundRequest {
  std::string alias;      // the system sound's name; empty for an image or a stop
  std::size_t bytes = 0;  // size of the image played; 0 for none
  unsigned flags = 0;
};

// Plays the image (size bytes) with the flags; a null or empty image stops the
// sound that plays. A new sound replaces the one that plays.
void PlaySoundMemory(const uint8_t* image, std::size_t size, unsigned flags);
// Plays the system sound of that name ("SystemHand", ...).
void PlaySoundAlias(const std::string& alias, unsigned flags);

// The desktop's player; with none installed (headless) requests are only recorded.
struct SoundPlayer {
  void (*playImage)(const uint8_t* image, std::size_t size, unsigned flags) = nullptr;
  void (*playAlias)(const std::string& alias, unsigned flags) = nullptr;
};
void SetSoundPlayer(const SoundPlayer& player);  // SoundPlayer{}: headless again

// What was asked for, in order, and whether a loop is still going.
const std::vector<SoundRequest>& RecordedSoundRequests();
int SoundLoopActive();
void ResetSoundService();
