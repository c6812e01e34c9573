// The one progress display of long operations. Producers add to a counter
// (the stock-offset workers too, so it is atomic); the display shows it in per
// mille of a total fixed when it starts.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/window/window_types.h"

enum ProgressKind {
  PROGRESS_KIND_FILE = 0,
  PROGRESS_KIND_COUNT = 1,
  PROGRESS_KIND_PLUGIN = 2,
  PROGRESS_KIND_SUBPROGRAMS = 1000,
};

constexpr int PROGRESS_TITLE_MAX = 20;  // characters in front of the batch percentage

struct ProgressState {
  HWND window = nullptr;
  std::atomic<std::int32_t> counter{0};
  std::uint32_t total = 1;
  double scale = 1000.0;
  int perMille = 0;
  int lastShown = 0;
  int firstShown = 0;
  int positionX = 0, positionY = 0;
  std::string title;
  std::string text;
  int callCount = 0;
  int interval = 1;
  std::uint32_t lastClock = 0;
  int open = 0;          // 1 while a display is started and not yet closed
};

extern ProgressState gProgress;

void AddProgress(int n);
void StepProgress();
std::int32_t GetProgress();

void StartProgress(HWND window, int kind, std::uint32_t count, const std::string& path,
                   const char* titleJapanese, const char* titleEnglish);
void UpdateProgress();
void CloseProgressWindow();

void StartNcReadProgress(HWND window, const std::string& ncPath, const char* titleJapanese,
                         const char* titleEnglish);
void UpdateNcReadProgress(int unused);
void EndNcReadProgress();

// What the display was asked, for tests.
struct ProgressCalls {
  int starts = 0;
  int lastKind = -1;
  int updates = 0;
  int closes = 0;
  int ncReadStarts = 0;
  int ncReadUpdates = 0;
  int ncReadEnds = 0;
};
extern ProgressCalls gProgressCalls;

// Moves an open progress window back to the view's corner (not in batch mode).
void ShowProgressWindow(HWND window);

void ResetProgressGlobals();
