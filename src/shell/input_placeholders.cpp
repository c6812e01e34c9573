// Stand-ins for the services the keyboard and mouse handlers call whose units
// are not on this branch yet: the hold of a run and the difference lines. Each
// body goes when its owner's code lands; nothing here is behaviour to keep.
#include "shell/input_placeholders.h"

#include "shell/run_hold.h"
#include "stock/difference.h"

InputPlaceholderCalls gInputPlaceholderCalls;

void ResetInputPlaceholders() { gInputPlaceholderCalls = InputPlaceholderCalls{}; }

uintptr_t gHoldTimerId = 0;
void OnHeldRunTimer(HWND) { ++gInputPlaceholderCalls.heldRunTimer; }
void ContinueHeldRun(HWND) { ++gInputPlaceholderCalls.continueHeldRun; }
void EndHeldRun(HWND, int byEscapeKey) { gInputPlaceholderCalls.endHeldRun.push_back(byEscapeKey); }

int DrawDifferenceLines(HDC, int side) {
  gInputPlaceholderCalls.differenceSides.push_back(side);
  return gInputPlaceholderCalls.differenceResult;
}
