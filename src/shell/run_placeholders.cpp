// Stand-ins for the services the run engines call whose units have not
// landed yet. Each body goes when its owner's code arrives; nothing here is
// behaviour to keep.

#include "platform/window/message_box.h"
#include "shell/optimize_dialog.h"

// The optimisation dialog: confirms without asking.
int ShowOptimizeDialog(HWND) { return IDOK; }
