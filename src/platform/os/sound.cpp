/*
 * Each play call logs its request first, then updates the loop flag, then calls the installed
 * player's matching callback if there is one, so the log fills even when headless.
 */
#include "platform/os/sound.h"

namespace {
std::vector<SoundRequest> gRequests;
int gLoopActive = 0;
SoundPlayer gPlayer;
}  // namespace

void PlaySoundMemory(const uint8_t* image, std::size_t size, unsigned flags) {
  // A null image with a nonzero size is thus logged as a stop and clears the loop flag.
  if (image == nullptr) size = 0;
  gRequests.push_back(SoundRequest{std::string(), size, flags});
  gLoopActive = size > 0 && (flags & SND_LOOP) != 0 ? 1 : 0;
  if (gPlayer.playImage) gPlayer.playImage(size > 0 ? image : nullptr, size, flags);
}

void PlaySoundAlias(const std::string& alias, unsigned flags) {
  gRequests.push_back(SoundRequest{alias, 0, flags});
  gLoopActive = 0;
  if (gPlayer.playAlias) gPlayer.playAlias(alias, flags);
}

void SetSoundPlayer(const SoundPlayer& player) { gPlayer = player; }

const std::vector<SoundRequest>& RecordedSoundRequests() { return gRequests; }

int SoundLoopActive() { return gLoopActive; }

// The installed player stays, and it is not told to stop.
void ResetSoundService() {
  gRequests.clear();
  gLoopActive = 0;
}
