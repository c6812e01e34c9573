// The program's entry chooses the window backend: unattended command lines run
// headless; every other start opens the desktop. This part wires the desktop
// backend to the services the program asks of it (file dialogs, opening files).
#pragma once

// Starts the desktop; false (with one line on standard error) when there is no
// display. openFiles: results really open in their associated programs.
bool StartDesktop(bool openFiles);
void StopDesktop();

// The same for the program, which loads the backend as a module only when it
// opens the desktop: the names it looks up there.
extern "C" bool VeskalStartDesktop(bool openFiles);
extern "C" void VeskalStopDesktop();
