// The main window's side of a run (run/frame_services.h): its menus, caption,
// timers, command bar and the optimisation dialog, installed with the shell's
// other services.
#pragma once

void InstallRunFrame();
