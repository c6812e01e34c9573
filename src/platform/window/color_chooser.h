// The system colour chooser. Headless (tests, batch mode) it never blocks: each
// request is recorded and answered from a script (a colour, or cancelled); with
// no answer scripted it is cancelled. The desktop backend installs its own chooser.
#pragma once
#include <vector>

#include "platform/window/window_types.h"

constexpr DWORD CC_RGBINIT = 0x0001;

struct CHOOSECOLOR {
  HWND owner = nullptr;
  COLORREF rgbResult = 0;             // in: the start colour (CC_RGBINIT); out: the choice
  COLORREF* customColors = nullptr;   // 16 colours the chooser may change
  DWORD flags = 0;
};

// 1 when the user chose a colour (rgbResult holds it), 0 when cancelled.
BOOL ChooseColor(CHOOSECOLOR* request);

// Headless control. A negative answer cancels.
constexpr int kColorChooserCancel = -1;
void AppendColorChooserAnswer(int answer);
struct RecordedColorRequest {
  COLORREF start;
  int answer;  // the colour given, or kColorChooserCancel
};
std::vector<RecordedColorRequest>& RecordedColorRequests();
void ResetColorChooser();

// The desktop backend replaces the headless chooser.
using ColorChooserHandler = BOOL (*)(CHOOSECOLOR* request);
void SetColorChooserHandler(ColorChooserHandler handler);  // nullptr: headless
