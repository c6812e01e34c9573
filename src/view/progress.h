// The one progress display of long operations. Producers add to a counter
// (the stock-offset workers too, so it is atomic); the display shows it in per
// mille of a total fixed when it starts: a small modeless window with a bar
// and a percentage, or in batch mode the main window's title.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/window/window_types.h"

struct DialogTemplate;

enum ProgressKind {
  PROGRESS_KIND_FILE = 0,
  PROGRESS_KIND_COUNT = 1,
  PROGRESS_KIND_PLUGIN = 2,
  PROGRESS_KIND_SUBPROGRAMS = 1000,
};

constexpr int PROGRESS_TITLE_MAX = 20;  // characters in front of the batch percentage
constexpr int IDD_PROGRESS = 222;
constexpr int IDC_PROGRESS_BAR = 1037;
constexpr int IDC_PROGRESS_TEXT = 1053;
constexpr int PROGRESS_BAR_RANGE = 1001;
// The batch title changes about this often (milliseconds of GetTickCount).
constexpr int PROGRESS_TITLE_PERIOD = 700;

struct ProgressState {
  HWND window = nullptr;  // the progress window; in batch mode the main window
  std::atomic<std::int32_t> counter{0};
  std::uint32_t total = 1;
  double scale = 1000.0;  // 1000 / total
  int perMille = 0;
  int lastShown = 0;
  int firstShown = 0;
  POINT position{0, 0};   // screen position of the progress window
  std::string title;      // batch mode: the text in front of the percentage
  std::string text;       // the percentage, or in batch mode the whole title
  int callCount = 0;
  int interval = 1;
  std::uint32_t lastClock = 0;
  int open = 0;           // 1 from StartProgress to CloseProgressWindow
  int batch = 0;          // started in batch mode: window is the main window
};

extern ProgressState gProgress;

void AddProgress(int n);
void StepProgress();
std::int32_t GetProgress();

// Opens the display; window is the main window. kind fixes the total: the count
// (COUNT), the reader plug-in's block count for path (PLUGIN), the main
// program's size of the in-memory index (SUBPROGRAMS), else the size of path.
void StartProgress(HWND window, int kind, std::uint32_t count, const std::string& path,
                   const char* titleJapanese, const char* titleEnglish);
void UpdateProgress();
// Destroys the progress window; nothing in batch mode.
void CloseProgressWindow();
// Moves an open progress window back to the view's corner and shows it (not in batch mode).
void ShowProgressWindow(HWND window);

// The progress of reading an NC program, by its reader and the memory mode.
void StartNcReadProgress(HWND window, const std::string& ncPath, const char* titleJapanese,
                         const char* titleEnglish);
void UpdateNcReadProgress(int unused);
void EndNcReadProgress();

// Dialog 222 and its procedure.
const DialogTemplate& ProgressDialogTemplate();
intptr_t ProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Per mille of the counter: (counter as unsigned) x scale + 0.5, integer part,
// at most 1000.
int ComputeProgressPerMille();

void ResetProgressGlobals();
