// The services the shell lends the lower subsystems through their seams: where
// their messages go (nc/notify_services.h) and the outside editor that follows
// the NC reader (nc/editor_services.h). Installed at start-up and by the reset
// of the shell's records, so a test starts as the program does.
#pragma once

void InstallShellServices();
