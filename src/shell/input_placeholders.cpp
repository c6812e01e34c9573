// Stand-ins for the services the mouse handlers call whose units are not
// built yet: the height hand tools. Each body goes when its owner's code
// lands; nothing here is behaviour to keep.
#include "shell/input_placeholders.h"

#include "stock/hand_tools.h"

InputPlaceholderCalls gInputPlaceholderCalls;

void ResetInputPlaceholders() { gInputPlaceholderCalls = InputPlaceholderCalls{}; }

double gGrinderLevel = 999999.0;
void ApplyHeightHandTool(HWND, int kind, float amount, float width) {
  gInputPlaceholderCalls.heightTools.push_back({kind, amount, width});
}
