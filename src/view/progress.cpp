#include "view/progress.h"

#include <filesystem>
#include <system_error>


ProgressState gProgress;
ProgressCalls gProgressCalls;

void AddProgress(int n) { gProgress.counter.fetch_add(n, std::memory_order_relaxed); }

void StepProgress() { AddProgress(1); }

std::int32_t GetProgress() { return gProgress.counter.load(std::memory_order_relaxed); }

static std::uint32_t AtLeastOne(std::uintmax_t v) {
  if (v <= 1) return 1;
  if (v > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(v);
}

// The total by kind and the counter are real; the window, the batch title and
// the plug-in and sub-program totals come with the display itself (they take 1
// here).
void StartProgress(HWND window, int kind, std::uint32_t count, const std::string& path,
                   const char* /*titleJapanese*/, const char* /*titleEnglish*/) {
  ++gProgressCalls.starts;
  gProgressCalls.lastKind = kind;
  if (kind == PROGRESS_KIND_COUNT) {
    gProgress.total = AtLeastOne(count);
  } else if (kind == PROGRESS_KIND_FILE) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    gProgress.total = ec ? 1 : AtLeastOne(size);
  } else {
    gProgress.total = 1;
  }
  gProgress.counter.store(0, std::memory_order_relaxed);
  gProgress.firstShown = 0;
  gProgress.lastShown = 0;
  gProgress.scale = 1000.0 / gProgress.total;
  gProgress.window = window;
  gProgress.open = 1;
}

void UpdateProgress() {
  ++gProgressCalls.updates;
  gProgress.perMille = static_cast<int>(
      static_cast<std::uint32_t>(GetProgress()) * gProgress.scale + 0.5);
}

void CloseProgressWindow() {
  ++gProgressCalls.closes;
  gProgress.open = 0;
}

void StartNcReadProgress(HWND window, const std::string& ncPath, const char* titleJapanese,
                         const char* titleEnglish) {
  ++gProgressCalls.ncReadStarts;
  StartProgress(window, PROGRESS_KIND_FILE, 0, ncPath, titleJapanese, titleEnglish);
}

void UpdateNcReadProgress(int /*unused*/) {
  ++gProgressCalls.ncReadUpdates;
  if (gProgress.open) UpdateProgress();
}

void EndNcReadProgress() {
  ++gProgressCalls.ncReadEnds;
  if (gProgress.open) CloseProgressWindow();
}

void ResetProgressGlobals() {
  gProgress.window = nullptr;
  gProgress.counter.store(0, std::memory_order_relaxed);
  gProgress.total = 1;
  gProgress.scale = 1000.0;
  gProgress.perMille = 0;
  gProgress.lastShown = 0;
  gProgress.firstShown = 0;
  gProgress.positionX = gProgress.positionY = 0;
  gProgress.title.clear();
  gProgress.text.clear();
  gProgress.callCount = 0;
  gProgress.interval = 1;
  gProgress.lastClock = 0;
  gProgress.open = 0;
  gProgressCalls = ProgressCalls{};
}
