// The services the shell lends the lower subsystems: where their messages,
// finished files and warning sounds go (nc/notify_services.h), the outside
// editor that follows the NC reader (nc/editor_services.h), the windows that
// follow a reloaded definition file (definitions/definition_watch.h), the
// cutters' inputs (kernel/cut_services.h), the frame the run engines ask
// (run/frame_services.h), the painter of the difference
// lines of the view (view/paint_cycle.h) and the deviation its pick measures
// (view/stock_pick.h). Installed at start-up and by the
// reset of the shell's records, so a test starts as the program does.
#pragma once

void InstallShellServices();
