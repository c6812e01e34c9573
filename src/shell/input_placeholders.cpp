// Stand-ins for the services the keyboard and mouse handlers call whose units
// are not on this branch yet: the hold of a run, the difference lines, the height hand tools and the
// basis-point popup's dialog procedure. Each
// body goes when its owner's code lands; nothing here is behaviour to keep.
#include "shell/input_placeholders.h"

#include "shell/basis_point_popup.h"
#include "shell/run_hold.h"
#include "stock/difference.h"
#include "stock/hand_tools.h"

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

double gGrinderLevel = 999999.0;
void ApplyHeightHandTool(HWND, int kind, float amount, float width) {
  gInputPlaceholderCalls.heightTools.push_back({kind, amount, width});
}

intptr_t BasisPointInfoDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
