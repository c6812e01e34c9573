/*
 * Hands the shell's functions to lower subsystems as callbacks, so that those can show messages,
 * open files or drive the editor without calling the shell by name. Small adapters fit the shell's
 * functions to the callback signatures and fill in what the caller does not know, such as the main
 * window or the kind of editor.
 */
#include "shell/startup/service_install.h"

#include "definitions/file_helpers.h"
#include "definitions/system_sounds.h"
#include "nc/editor_services.h"
#include "nc/notify_services.h"
#include "nc/run_logs.h"
#include "run/cut_inputs.h"
#include "shell/main_window.h"
#include "shell/outside/editor_bridge.h"
#include "shell/outside/shell_open.h"
#include "shell/run_frame.h"
#include "shell/watch_follow.h"
#include "stock/difference.h"
#include "view/paint_cycle.h"
#include "view/stock_pick.h"

namespace {

// The main window is read at each call, not at installation, so a window set later is still used.
HWND OwnerOrMainWindow(HWND owner) { return owner != nullptr ? owner : gMainWindow; }

// In batch mode a message is a line of veskal.log.
int NotifyFromShell(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  return ShowBoxOrLog(OwnerOrMainWindow(owner), text, caption, type);
}

void OpenFileFromShell(HWND owner, const std::string& path) { ShellOpenFile(OwnerOrMainWindow(owner), path); }

int EditorLinked() { return gEditorLinked; }
int EditorJumps() { return gEditorJumpSupported; }
// The editor kind is also read at call time, so a change of editor needs no new installation.
void FollowEditor(int line) { FollowLineInEditor(gEditorKind, line); }
void JumpEditor(int line) { JumpEditorToLine(gEditorKind, line, 0); }

}  // namespace

void InstallShellServices() {
  NotifyHandlers notify;
  notify.message = NotifyFromShell;
  notify.openFile = OpenFileFromShell;
  notify.systemSound = PlaySystemSoundAndWait;
  SetNotifyHandlers(notify);
  SetInPlaceWriteNotice(SayWrittenInPlace);
  LineEditorHooks hooks;
  hooks.linked = EditorLinked;
  hooks.jumps = EditorJumps;
  hooks.follow = FollowEditor;
  hooks.jump = JumpEditor;
  hooks.launch = LaunchEditor;
  SetLineEditorHooks(hooks);
  InstallWatchFollow();
  InstallCutServices();
  InstallRunFrame();
  // These last two hooks are plain variables, set directly instead of through a setter.
  gMainViewPainters.drawDifferenceLines = DrawDifferenceLinesForDisplay;
  gMeasureDeviation = MeasureDeviationAtPickedCell;
}
