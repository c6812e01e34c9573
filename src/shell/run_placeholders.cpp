// Stand-ins for the services the run engines call whose units have not
// landed yet. Each body goes when its owner's code arrives; nothing here is
// behaviour to keep.

#include "platform/window/message_box.h"
#include "shell/optimize_dialog.h"
#include "view/run_view_services.h"

// View painters of the run.
void DrawCurrentBlockPath(HPEN, HPEN, HPEN) {}
void ProjectToolShape() {}
void DrawTool() {}

// The optimisation dialog: confirms without asking.
int ShowOptimizeDialog(HWND) { return IDOK; }
