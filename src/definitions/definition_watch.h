// The change watch: a definition file edited on disk while the program runs is
// read again at once, with a notice, so that changes made in an outside editor
// take effect without a restart.
#pragma once
#include "platform/window/window_types.h"

// Checks the watched files (tool table, arbor file, controller and machine
// definitions) against their stamped times and reloads the changed ones; a
// file that was not found at its last read gets its notice once and is no
// longer watched. The main window calls it on activation, on a move and after
// each paint. It does nothing unless gDefinitionWatchGuard is 1, while a run is
// in progress or held (the reload would pull the program and the tool out from
// under the run; the change is found after the run), or when the current folder
// is not the start-up folder.
void ReloadChangedDefinitionFiles(HWND owner);

// The watch's not-found notice, now, for each file that its last read did not
// find ("The TTL-file is not found." ...); those files are no longer watched.
// Unattended work gives them at its start, as the desktop's first paint does.
// Returns the entries told, as bits 1 << DefinitionFileIndex.
int NoticeMissingDefinitionFiles(HWND owner);

// How the windows follow a reload; the shell installs it. Without it a reload
// changes the records only.
struct DefinitionWatchHooks {
  // After the tool table (toolPicture 1) or the arbor file (0): the caption,
  // the sound, the tool display and, with toolPicture, the tool drawn anew.
  void (*toolsReloaded)(HWND owner, int toolPicture) = nullptr;
  // After the controller definition: the sound and the window redrawn.
  void (*controllerReloaded)(HWND owner) = nullptr;
  // After the machine definition (the tool already selected anew): the panel of
  // the sync plug-in, the caption, the sound, the tool display and the tool.
  void (*machineReloaded)(HWND owner) = nullptr;
};
void SetDefinitionWatchHooks(const DefinitionWatchHooks& hooks);
