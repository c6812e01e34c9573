// Stand-ins for the services the mouse handlers call whose units are not
// built yet: the height hand tools and the basis-point popup's dialog
// procedure. Each body goes when its owner's code lands; nothing here is
// behaviour to keep.
#include "shell/input_placeholders.h"

#include "shell/basis_point_popup.h"
#include "stock/hand_tools.h"

InputPlaceholderCalls gInputPlaceholderCalls;

void ResetInputPlaceholders() { gInputPlaceholderCalls = InputPlaceholderCalls{}; }

double gGrinderLevel = 999999.0;
void ApplyHeightHandTool(HWND, int kind, float amount, float width) {
  gInputPlaceholderCalls.heightTools.push_back({kind, amount, width});
}

intptr_t BasisPointInfoDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
