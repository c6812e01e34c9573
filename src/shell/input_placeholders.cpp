// Stand-ins for the services the mouse handlers call whose units are not
// built yet: the basis-point popup's dialog procedure. Each body goes when its
// owner's code lands; nothing here is behaviour to keep.
#include "shell/input_placeholders.h"

#include "shell/basis_point_popup.h"

InputPlaceholderCalls gInputPlaceholderCalls;

void ResetInputPlaceholders() { gInputPlaceholderCalls = InputPlaceholderCalls{}; }

intptr_t BasisPointInfoDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
