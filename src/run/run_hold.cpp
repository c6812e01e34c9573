// Holding, continuing and ending a run, and the end sequence of both engines.
#include "run/run_hold.h"

#include <sys/stat.h>

#include <cerrno>
#include <limits>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/file_helpers.h"
#include "definitions/settings.h"
#include "definitions/sound_slots.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/height_queries.h"
#include "nc/alarms.h"
#include "nc/block_driver.h"
#include "nc/editor_services.h"
#include "nc/interference_checks.h"
#include "nc/nc_state.h"
#include "nc/notify_services.h"
#include "nc/nurbs.h"
#include "nc/opt_nc_writer.h"
#include "nc/reading_warnings.h"
#include "nc/run_logs.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "run/frame_services.h"
#include "run/instance_sync.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_positions.h"
#include "run/run_steps.h"
#include "run/tool_requirement_output.h"
#include "view/axis_triad.h"
#include "view/gdi_resources.h"
#include "view/info_panel.h"
#include "view/paint_cycle.h"
#include "view/progress.h"
#include "view/redraw.h"
#include "view/run_view_services.h"
#include "view/view_camera.h"

// Takes a run out of its working state, either for a while or for good. HoldRun shows the held
// line and starts a timer; its ticks go to OnHeldRunTimer, which blinks the GO cell or polls for
// an outside release. A release or ContinueHeldRun stops the timer and posts the run command
// again, while EndHeldRun closes the held run on the spot. RunEndSequence closes a run that is
// still inside its handler. These paths share gRunPaused, gWaitingForRelease, gRunMode and
// gFastEngine, so the order in which they are cleared matters.
uintptr_t gHoldTimerId = 0;

namespace {

// 1 while a tick is being handled, so that a tick delivered from inside it returns at once.
int gHoldTickGuard = 0;

bool CutModes() { return gRunMode == RUN_MODE_REAL_CUT || gRunMode == RUN_MODE_SKIP_CUT; }

// The zeroed id also makes OnHeldRunTimer ignore a tick that was already queued when the timer was
// stopped.
void KillHoldTimer(HWND hwnd) {
  FrameStopViewSpin(hwnd);
  FrameStopHoldTimer(hwnd);
  gHoldTimerId = 0;
}

// Posted, not sent: the run works inside its command handler, so a direct call from a tick would
// keep gHoldTickGuard at 1 for the whole continued run, and the ticks of its next hold would be
// ignored.
void PostContinue(HWND hwnd) {
  if (gRunMode > RUN_MODE_IDLE) PostMessage(hwnd, WM_COMMAND, HeldRunContinueCommand(), 0);
}

bool MarkerFileExists(const std::string& name) {
  struct stat st;
  return ::stat(name.c_str(), &st) == 0;
}

// The requirement file of the run: closed and, unless told not to, shown.
void CloseRequirementFile(HWND hwnd) {
  if (!gRequirementFile) return;
  // A failed commit is reported and the file is then not opened for the user.
  if (!gRequirementFile.Commit()) {
    ReportWriteError(hwnd, RequirementFilePath(), errno);
    return;
  }
  const std::string& path = RequirementFilePath();
  if (!gRunLogMode && !gSuppressResultOpen && !path.empty()) OpenFileForUser(hwnd, path);
}

// UpdateWindow paints before it returns, so the picture is complete when the caller goes on, for
// instance to show a message.
void PaintWholeView(HWND hwnd) {
  if (gBatchMode) return;
  ProjectStockGridToScreen();
  gRedraw.renderPending = 1;
  InvalidateRect(hwnd, nullptr, 1);
  UpdateWindow(hwnd);
}

// The first match wins: a step with both taperHit and an NC error 7 gives ALARM_TOOL_SIDE, and the
// error alone gives ALARM_NC_ERROR_BASE + 7. The broken-tool sound belongs only to the three codes
// after it. Call it only for a run that ended in an alarm or error, as the last return is a
// catch-all.
int AlarmEndCode() {
  const CutResult& c = gCutResult;
  if (c.taperHit) return ALARM_TOOL_SIDE;
  if (c.attachmentHit) return ALARM_ATTACHMENT;
  if (c.arborHit) return ALARM_ARBOR;
  if (c.lengthHit) return ALARM_TOOL_LENGTH;
  if (c.chipHit) return ALARM_TOOL_BOTTOM;
  if (gDefineSettings.spindleCheck == 1 && gNcModal.spindle == 0 && c.materialRemoved) return ALARM_SPINDLE_STOP;
  if (gNcReader.errorCode > 0) return ALARM_NC_ERROR_BASE + gNcReader.errorCode;
  if (gDefineSettings.sound) PlaySoundOnce(SOUND_TOOL_BROKEN);
  if (gNcBlock.motion == MOTION_RAPID) return ALARM_G00_INTERFERENCE;
  if (gOverloadHit && !gFastEngine) return ALARM_HEAVY_CUT;
  return ALARM_RAPID_FEED;
}

}  // namespace

void ResetRunHoldGlobals() {
  gHoldTimerId = 0;
  gHoldTickGuard = 0;
}

UINT HeldRunContinueCommand() {
  // The engine picks the base: run mode 2 gives 32773 + 2 = 32775 in the normal engine and 32879 +
  // 2 = 32881 in the fast one. gFastEngine and gRunMode must therefore stay untouched during a
  // hold.
  return static_cast<UINT>((gFastEngine ? CMD_FAST_CONTINUE_BASE : CMD_CONTINUE_BASE) + gRunMode);
}

void HoldRun(HWND hwnd) {
  ++gRunCounters.holds;
  // Every mode shows the held line, also those that show no line while they run.
  TakeReadLineIntoNcCell();
  if (!gBatchMode) {
    EndMainPaint(hwnd);
    BeginMainPaint(hwnd);
    DrawNcLineCell();
    EndMainPaint(hwnd);
  }
  // A map-file hand-over skips the menu change and the full repaint.
  if (gSyncSettings.syncMode != SYNC_MODE_MAPFILE) {
    FrameDisableMenusWhileHeld(hwnd);
    if (gFastEngine && gRunMode == RUN_MODE_SKIP_CUT) {
      if (!gBatchMode) {
        BeginMainPaint(hwnd);
        if (gDefineSettings.toolDisplay) {
          DrawToolAtControlPoint(gCanvas.paint.hdc);
        }
        EndMainPaint(hwnd);
      }
    } else {
      PaintWholeView(hwnd);
    }
    if (!gBatchMode) SetModeCursor();
  }
  gInfoPanelState.blinkOn = 0;
  // Clearing the highlight lets the first step after the hold set its sound again, since
  // ChangeHighlight does nothing when the value is unchanged.
  if (gCutHighlight != CUT_HIGHLIGHT_NONE && gDefineSettings.sound && CutModes()) {
    if (gCutHighlight == CUT_HIGHLIGHT_CUTTING) PlaySoundLoop(SOUND_AIR_CUT);
    gCutHighlight = CUT_HIGHLIGHT_NONE;
  }
  // 500 ms suits the blinking; a wait for a release is polled every 100 ms, or with period 0 in
  // the hand-over.
  UINT period = 500;
  if (gWaitingForRelease) period = gSyncSettings.syncMode == SYNC_MODE_MAPFILE ? 0 : 100;
  gHoldTimerId = FrameStartHoldTimer(hwnd, period);
}

void OnHeldRunTimer(HWND hwnd) {
  if (gHoldTimerId == 0 || gHoldTickGuard) return;
  // Every path below must reach the reset at the end; an early return would stop the polling for
  // good.
  gHoldTickGuard = 1;
  if (gSyncSettings.syncMode == SYNC_MODE_NONE) {
    if (!gBatchMode) {
      SetFocus(hwnd);
      SetActiveWindow(hwnd);
    }
    gInfoPanelState.blinkOn = 1 - gInfoPanelState.blinkOn;
    if (!gBatchMode) {
      BeginMainPaint(hwnd);
      DrawStopModeCells();
      EndMainPaint(hwnd);
    }
    FrameUpdateCaption(hwnd);
  }
  if (gWaitingForRelease && gSyncSettings.syncMode == SYNC_MODE_NONE) {
    // An index outside gWaitMCodes counts as released, so the run cannot wait forever on an entry
    // that does not exist.
    const bool known = gWaitEntryIndex >= 0 && gWaitEntryIndex < static_cast<int>(gWaitMCodes.size());
    // A marker that cannot be tested counts as gone.
    if (!known || !MarkerFileExists(gWaitMCodes[gWaitEntryIndex].fileName)) {
      gWaitingForRelease = 0;
      // The timer goes before the continue is posted, so no later tick can post a second one.
      KillHoldTimer(hwnd);
      PostContinue(hwnd);
    }
  } else if (gWaitingForRelease && gSyncSettings.syncMode == SYNC_MODE_MAPFILE) {
    if (SyncPositionTaken()) {
      gWaitingForRelease = 0;
      KillHoldTimer(hwnd);
      PostContinue(hwnd);
    }
  } else if (!gWaitingForRelease && gSyncSettings.syncMode == SYNC_MODE_SYNC && SyncHoldLifted()) {
    KillHoldTimer(hwnd);
    PostContinue(hwnd);
  }
  gHoldTickGuard = 0;
}

bool RunHeldForOtherParties() {
  if (!gRunPaused) return false;
  if (gSyncSettings.syncMode == SYNC_MODE_MAPFILE) return gWaitingForRelease != 0;
  // A wait M-code of the lock-step has no release that timer 5 tests.
  return gSyncSettings.syncMode == SYNC_MODE_SYNC && !gWaitingForRelease;
}

void ContinueHeldRun(HWND hwnd) {
  if (!gRunPaused || gWaitingForRelease) return;
  // Cleared before the lock-step request, because a release that comes later through the timer
  // does not clear them.
  gInterferenceEvents.stopState = INTERFERENCE_STOP_NONE;
  for (uint8_t& flag : gInterferenceEvents.flags) flag = 0;
  gController.radiusOffsetAlarmSeen = 0;
  // When the request is taken up, the run stays held with its timer; OnHeldRunTimer continues it
  // once SyncHoldLifted says so.
  if (gSyncSettings.syncMode == SYNC_MODE_SYNC && SyncRequestContinue()) return;
  KillHoldTimer(hwnd);
  PostContinue(hwnd);
}

// The escape key cannot end a run that waits for an outside release, but the ESC cell can. Unlike
// RunEndSequence, this leaves the control point and work origin where the run was held and sets no
// end code.
void EndHeldRun(HWND hwnd, int byEscapeKey) {
  if (!gRunPaused) return;
  if (byEscapeKey && gWaitingForRelease) return;
  CloseAlarmLog();
  CloseInterferenceLogs();
  // When the request is taken up, the run stays held here, with its logs already closed.
  if (gSyncSettings.syncMode == SYNC_MODE_SYNC && SyncRequestEnd()) return;
  if (gDefineSettings.sound) StopSound();
  KillHoldTimer(hwnd);
  CloseRunNcSource();
  if (gNurbs.allocated) FreeNurbsBuffers();
  if (gDefineSettings.progressBar) {
    gNcReader.level = 0;
    EndNcReadProgress();
  }
  if (gCutPool.running) StopCutThreads();
  SetMoveReachTop(std::numeric_limits<double>::infinity());
  CloseLimitLog();
  if (LineEditorLinked()) FollowLineEditor(1);
  gRunPaused = 0;
  FrameUpdateCaption(hwnd);
  FrameEnableMenusAfterHold(hwnd);
  gInfoPanelState.ncCellMode = NC_CELL_FILE;
  if (!gBatchMode) {
    BeginMainPaint(hwnd);
    DrawNcLineCell();
    DrawStopModeCells();
    EndMainPaint(hwnd);
  }
  if (!gFastEngine) {
    WriteToolRequirementLine(1, 0);
    CloseRequirementFile(hwnd);
  }
  // The same exit code that StopRunByEscape sets for a working run.
  if (byEscapeKey && gExitCodeOnStop) gExitCode = -1;
  gRunMode = RUN_MODE_IDLE;
  gRunStopped = 0;
  gWaitingForRelease = 0;
  gCutHighlight = CUT_HIGHLIGHT_NONE;
  // The held run's engine ends here too: a fast run left held and ended must
  // not leave the kernel in the fast engine's ways for the next run.
  if (gFastEngine) {
    gFastEngine = 0;
    ComputeClearanceRadii();
  }
}

// gRunMode, gRunStopped, gOptimisingRun and gFastEngine steer the messages and result files below,
// so they are cleared only at the end.
void RunEndSequence(HWND hwnd) {
  NcReaderState& r = gNcReader;
  MarkSyncRunEnd();
  gRunPaused = 0;
  gNcBlock.gCode = 0;
  gRefReturnPhase = 0;
  CloseRunNcSource();
  if (gCutPool.running) StopCutThreads();
  SetMoveReachTop(std::numeric_limits<double>::infinity());
  if (gNurbs.allocated) FreeNurbsBuffers();
  // The last line, in every mode: those that show no line while they run
  // would leave the file name or the cell of an earlier run.
  TakeReadLineIntoNcCell();
  if (!gBatchMode) {
    EndMainPaint(hwnd);
    BeginMainPaint(hwnd);
    DrawStopModeCells();
    DrawNcLineCell();
  }
  // Kept in a local because gCutHighlight is cleared before the reading warnings ask for it.
  const bool alarm = gCutHighlight == CUT_HIGHLIGHT_ALARM;
  const bool pathMode = gRunMode == RUN_MODE_TOOL_TIP_PATH || gRunMode == RUN_MODE_COMMAND_POINT_PATH;
  const bool restore = alarm || gRunStopped || pathMode || r.errorCode > 0;
  if (restore) {
    if (gRunStopped) gSavedControlPoint = gControlPoint;
    gControlPoint = gRunStartPoint;
    for (int a = 0; a < 3; ++a) gWorkOrigin[a] = gRunStartWorkOrigin[a];
  } else if (gContact.toolNo > 0) {
    // An optimising run with a contact on record also goes back to its start; another run that
    // ended normally keeps the position it reached.
    if (gOptimisingRun) {
      gControlPoint = gRunStartPoint;
      for (int a = 0; a < 3; ++a) gWorkOrigin[a] = gRunStartWorkOrigin[a];
    }
    gContact.toolNo = -1;
  }
  if (!gBatchMode) {
    DrawControlPointCells(1);
    if (gDefineSettings.toolDisplay) {
      if (restore) {
        DrawToolAtControlPoint(gCanvas.paint.hdc);
      } else {
        RedrawToolAt(gCanvas.paint.hdc, gCanvas.backDc, gControlPoint.data());
      }
    }
    DrawViewAxisTriad(gCanvas.paint.hdc);
    EndMainPaint(hwnd);
  }
  gRunEndCode = 0;
  // Input that ended without a start code becomes an error here, so it takes the alarm branch
  // below; an earlier error is kept.
  if (!r.programStarted && r.errorCode == 0) r.errorCode = NC_ERROR_NO_START_CODE;
  if (alarm || r.errorCode > 0) {
    gCutHighlight = CUT_HIGHLIGHT_NONE;
    if (gDefineSettings.sound) PlaySystemSoundAndWait("SystemHand");
    gRunEndCode = AlarmEndCode();
    // The run ended on what the verification found in the program.
    NoteProgramFault();
    // The path modes report NC errors only. Cut-and-show is left out, as it reports after its
    // picture is painted.
    if (CutModes() || (pathMode && r.errorCode > 0)) ShowAlarm(hwnd, gRunLogMode, gNcFilePath, gRunEndCode);
  } else if (!gRunStopped && gDefineSettings.sound && CutModes()) {
    PurgeSound();
    PlaySoundToEnd(SOUND_TOOL_CHANGE);
  }
  if (gDefineSettings.progressBar) {
    r.level = 0;
    EndNcReadProgress();
  }
  gCutHighlight = CUT_HIGHLIGHT_NONE;
  if (gRunMode == RUN_MODE_CUT_AND_SHOW) {
    if (!gBatchMode) {
      gRunMode = RUN_MODE_IDLE;
      PaintWholeView(hwnd);
    }
    // Also called with end code 0, when the run ended without an alarm.
    ShowAlarm(hwnd, gRunLogMode, gNcFilePath, gRunEndCode);
  }
  ReportRunReadingWarnings(hwnd, gRunLogMode, gNcFilePath, !alarm && !gRunStopped && r.errorCode == 0);
  if (!gFastEngine) {
    WriteToolRequirementLine(gRunStopped, gRunEndCode);
    CloseRequirementFile(hwnd);
    if (gOptimisingRun) {
      // Optimised output is kept only if the run was not stopped, had no error and read its input
      // to the end.
      if (gRunStopped || r.errorCode > 0 || r.readState < NC_READ_END) DiscardOptNcOutputs();
      else CloseOptNcOutputs();
      // An output that was not written whole is not opened, nor anything for a
      // user who closed the window.
      if (!gMainWindowClosing) OpenOptNcOutputsInEditors(hwnd);
    }
    // CheckLoadLimit counts one per line written; the count is taken before the log is closed, and
    // a log without entries is not opened.
    const int entries = gLimitLogFile.count;
    const std::string limitLog = CloseLimitLog();
    if (entries >= 1 && !gSuppressLogOpen && !limitLog.empty() && !gBatchMode) OpenFileForUser(hwnd, limitLog);
  }
  CloseAlarmLog();
  CloseInterferenceLogs();
  if (!gBatchMode) SetModeCursor();
  gRunMode = RUN_MODE_IDLE;
  gRunStopped = 0;
  gOptimisingRun = 0;
  // A wait raised in the pass in which the input ended has nothing left to hold.
  gWaitingForRelease = 0;
  if (gFastEngine) {
    gFastEngine = 0;
    // Recomputed after the flag is cleared, so that the radii are those of the normal engine.
    ComputeClearanceRadii();
  }
}
