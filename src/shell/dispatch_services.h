// The shell's services that the command dispatcher hands commands to and
// that live in units of their own: the file dialogs, the settings dialogs, the
// stock commands, the run engines, the mode popup, the editor launch, the
// sounds and the system information.
#pragma once
#include <functional>
#include <string>

#include "definitions/sound_slots.h"
#include "platform/window/window_types.h"
#include "run/simulator_engine.h"
#include "shell/commands/stock_commands.h"
#include "shell/dialogs/file_dialogs.h"
#include "stock/hand_tools_nc.h"

// File dialogs (shell/dialogs/file_dialogs.h): 1 on OK with path (or name) filled and
// the folder set to the chosen file's, 0 on cancel.
constexpr int DEFINITION_DIALOG_TTL = 0;
constexpr int DEFINITION_DIALOG_CTL = 1;
constexpr int DEFINITION_DIALOG_MTL = 4;
constexpr int SAVE_DIALOG_NC_DATA = 2;

// Settings dialogs by resource id (236, 155, 234, 263, 127, 162, 137, 207);
// the dialog's result (1 OK).
intptr_t ShowSettingsDialog(HWND owner, int dialogId);
// The pitch dialog 139: 1 on OK with the pitch chosen.
int ShowPitchDialog(HWND owner, double& pitch);

// The stock commands (load, define, save, edits, paint, print, image, the
// modifier plug-ins) are HandleStockCommand of shell/commands/stock_commands.h; every
// one of them needs a stock except the loads and definitions.
// The run engines: normal (32774-32778, 32831), fast (32881, 32882) and the
// simulator plug-in instances (32941 + slot).
// Lets a test act at the moment a run starts (press a key, bring the window
// to the front); empty in the program.
extern std::function<void(HWND, UINT)> gBeforeRunCommand;
void HandleRunCommand(HWND window, UINT id);
void HandleFastRunCommand(HWND window, UINT id);
// The simulator plug-in's run of slot (HandleSimulatorRunCommand of run/simulator_engine.h).
void HandlePluginRunCommand(HWND window, int slot);
// 1 while one of the three is under way: a close of the main window then waits
// for the run to end at its next step, and the window closes after it.
int RunCommandUnderWay();
// The mouse modes of the mode popup (248-257, 261).
void HandleMouseModeCommand(HWND window, UINT id);
// The NC program in the outside editor at the current line.
void LaunchEditorAtLine(HWND window);
// The recorded points as an NC program: WriteRecordedPointsAsNc of
// stock/hand_tools_nc.h.

// StopPlayingSound, which stops a sound that is playing: definitions/sound_slots.h.

// The panel cells a command redraws.
void DrawStopModeCells();
void DrawControlPointCells(int mode);
