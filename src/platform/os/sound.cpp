#include "platform/os/sound.h"

namespace {
std::vector<SoundRequest> gRequests;
int gLoopActive = 0;
}  // namespace

void PlaySoundMemory(const uint8_t* image, std::size_t size, unsigned flags) {
  if (image == nullptr) size = 0;
  gRequests.push_back(SoundRequest{std::string(), size, flags});
  gLoopActive = size > 0 && (flags & SND_LOOP) != 0 ? 1 : 0;
}

void PlaySoundAlias(const std::string& alias, unsigned flags) {
  gRequests.push_back(SoundRequest{alias, 0, flags});
  gLoopActive = 0;
}

const std::vector<SoundRequest>& RecordedSoundRequests() { return gRequests; }

int SoundLoopActive() { return gLoopActive; }

void ResetSoundService() {
  gRequests.clear();
  gLoopActive = 0;
}
