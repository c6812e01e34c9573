/*
 * Loads a set of WAV files into memory once and plays them by slot number. LoadSounds fills
 * gSoundImages, and the play functions pass a slot's bytes to PlaySoundMemory, differing only in
 * their flags. A slot without an image, or a number outside the table, is passed on as a null
 * sound. Requests are logged in gPlayedSounds before the slot is checked, so the log also holds
 * those that make no sound.
 */
#include "definitions/sounds.h"

#include <cstdio>
#include <memory>
#include <string>

#include "definitions/file_helpers.h"
#include "definitions/settings.h"
#include "platform/os/clock.h"
#include "platform/os/sound.h"

// The order must follow SoundSlot, because LoadSounds puts file i into image i: pi.wav at index 12
// is SOUND_BEEP.
const char* const kSoundFileNames[SOUND_SLOT_COUNT] = {
    "aircut1.wav", "cutting1.wav", "grinder1.wav", "grinder2.wav", "grindoff.wav",
    "hake.wav",    "hera1.wav",    "hera2.wav",    "heraoku.wav",  "kanoku.wav",
    "paper.wav",   "paperoku.wav", "pi.wav",       "pokin.wav",    "toolchg.wav",
    "press.wav",   "touch.wav",    "welding.wav",  "weldoku.wav",  "workset.wav",
};

std::array<std::vector<uint8_t>, SOUND_SLOT_COUNT> gSoundImages;
int gSoundsLoaded = 0;
std::vector<int> gPlayedSounds;

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The whole file, or false when it cannot be opened or read to its end.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) {
  File f(std::fopen(path.c_str(), "rbe"));
  if (!f) return false;
  if (std::fseek(f.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(f.get());
  if (size < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) return false;
  // The bytes go into a local buffer that is swapped in at the end, so a failed read leaves out as
  // it was.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
  out.swap(bytes);
  return true;
}

void PlaySlot(int slot, unsigned flags) {
  gPlayedSounds.push_back(slot);
  const std::vector<uint8_t>* image =
      slot >= 0 && slot < SOUND_SLOT_COUNT ? &gSoundImages[static_cast<std::size_t>(slot)] : nullptr;
  if (image == nullptr || image->empty()) PlaySoundMemory(nullptr, 0, flags);
  else PlaySoundMemory(image->data(), image->size(), flags);
}

}  // namespace

void PlaySoundOnce(int slot) {
  PlaySlot(slot, SND_MEMORY | SND_ASYNC);
  Sleep(0);
}

void PlaySoundLoop(int slot) {
  PlaySlot(slot, SND_MEMORY | SND_ASYNC | SND_LOOP);
  Sleep(0);
}

void PlaySoundToEnd(int slot) { PlaySlot(slot, SND_MEMORY); }

void StopSound() { PlaySoundMemory(nullptr, 0, 0); }

void PurgeSound() { PlaySoundMemory(nullptr, 0, SND_PURGE); }

void StopPlayingSound() { StopSound(); }

void LoadSounds() {
  // With SOUND off nothing is marked as loaded, so a call after it is switched on still reads the
  // files.
  if (!gDefineSettings.sound || gSoundsLoaded) return;
  // Set before reading: a file that fails now is not looked for again.
  gSoundsLoaded = 1;
  for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
    std::vector<uint8_t>& image = gSoundImages[static_cast<std::size_t>(slot)];
    const std::string name = kSoundFileNames[slot];
    if (ReadWholeFile(name, image)) continue;
    std::string path;
    if (!JoinPath(gProgramDirectory, name, path) || !ReadWholeFile(path, image)) image.clear();
  }
}

void FreeSounds() {
  if (!gSoundsLoaded) return;
  // Swapping with an empty vector gives the memory back, which clear() need not do. gSoundsLoaded
  // stays 1, so LoadSounds does not fill the images again.
  for (std::vector<uint8_t>& image : gSoundImages) std::vector<uint8_t>().swap(image);
}

void ResetSoundGlobals() {
  gPlayedSounds.clear();
  for (std::vector<uint8_t>& image : gSoundImages) image.clear();
  gSoundsLoaded = 0;
  ResetSoundService();
}
