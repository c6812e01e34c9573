/*
 * Judges each cutting step by the motion and feed of the current block, the spindle state and the
 * hits in gCutResult, each weighed against its level in gDefineSettings. CheckInterferenceStop
 * turns stop-level events into flags and a pending state in gInterferenceEvents and tells the run
 * whether to go on. The log functions then write those events in one of two text forms that share
 * a single open file. OpenInterference2Log has to come before the logging calls, because it picks
 * the form; the logged event clears the flags for the next one.
 */
#include "nc/interference_checks.h"

#include <cstdio>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/settings.h"
#include "kernel/cut_results.h"
#include "kernel/program_flags.h"
#include "nc/display_services.h"
#include "nc/interpreter_services.h"
#include "nc/nc_state.h"
#include "nc/notify_services.h"
#include "nc/run_logs.h"
#include "platform/os/file_system.h"

InterferenceEvents gInterferenceEvents;
int gStepCutState = STEP_CUT_NONE;

namespace {

constexpr const char* kFirstLogName = "interference.txt";
constexpr const char* kSecondLogName = "interference2.txt";

// The events of one step, whatever their levels.
bool RapidEvent() { return gNcBlock.motion == MOTION_RAPID; }
// Rapids are excluded, so one step is either rapid or too fast; a feed equal to rapidFeedrate
// already counts.
bool TooFastEvent() { return gNcBlock.motion != MOTION_RAPID && gNcBlock.feed >= gDefineSettings.rapidFeedrate; }
bool ArborEvent() { return gCutResult.taperHit || gCutResult.attachmentHit || gCutResult.arborHit; }
bool SpindleEvent() { return gNcModal.spindle == 0 && gCutResult.materialRemoved; }

// Tests the same conditions as CheckInterferenceStop but sets no flag, so the second log can be
// opened without touching the stop state. A check added to one belongs in the other as well.
bool AnyStopLevelEvent() {
  const DefineSettings& d = gDefineSettings;
  return (d.arborLevel == ARBOR_STOP_LEVEL && ArborEvent()) ||
         (d.heightCheck == HEIGHT_STOP_LEVEL && gCutResult.lengthHit) ||
         (d.chipWidthCheck == CHIP_STOP_LEVEL && gCutResult.chipHit) ||
         (d.spindleCheck == SPINDLE_STOP_LEVEL && SpindleEvent()) ||
         (d.interferenceLevel == INTERFERENCE_STOP_LEVEL && (RapidEvent() || TooFastEvent()));
}

// "line:text" of the line in force, or "program:line:text" inside a sub-program.
void WriteNcLine(std::FILE* f, const char* lead) {
  // The two arrays are indexed one apart: at level 1 the name comes from levelName[0] and the line
  // number from levelLine[1].
  const NcReaderState& r = gNcReader;
  const int level = r.level;
  if (level > 0 && level <= NC_MAX_LEVEL)
    std::fprintf(f, "%s%s:%d:%s", lead, r.levelName[level - 1], r.levelLine[level], r.lineText);
  else
    std::fprintf(f, "%s%d:%s", lead, r.lineNo, r.lineText);
}

// Has to choose the same number that WriteNcLine prints, since LogInterference2Event compares it
// to decide whether the line is already in the log.
int CurrentLoggedLine() {
  const NcReaderState& r = gNcReader;
  return r.level > 0 && r.level <= NC_MAX_LEVEL ? r.levelLine[r.level] : r.lineNo;
}

// Only the NONE state becomes PENDING. After an event has been logged the state stays LOGGED, so
// further flags do not make it pending again until the state is cleared.
void SetFlag(int flag) {
  gInterferenceEvents.flags[flag] = 1;
  if (gInterferenceEvents.stopState == INTERFERENCE_STOP_NONE) gInterferenceEvents.stopState = INTERFERENCE_STOP_PENDING;
}

}  // namespace

// Levels are compared for equality, so a check set to its stop level never reports here.
int IsInterferenceReportable() {
  const DefineSettings& d = gDefineSettings;
  if (d.interferenceLevel == INTERFERENCE_REPORT_LEVEL && (RapidEvent() || TooFastEvent())) return 1;
  if (d.arborLevel == ARBOR_REPORT_LEVEL && ArborEvent()) return 1;
  if (d.heightCheck == HEIGHT_REPORT_LEVEL && gCutResult.lengthHit) return 1;
  if (d.chipWidthCheck == CHIP_REPORT_LEVEL && gCutResult.chipHit) return 1;
  if (d.spindleCheck == SPINDLE_REPORT_LEVEL && SpindleEvent()) return 1;
  return 0;
}

int CheckInterferenceStop() {
  const DefineSettings& d = gDefineSettings;
  // With stopOnCheck off, no flag is set and no fault is noted, whatever the levels are.
  if (!d.stopOnCheck) return 1;
  bool flagged = false;
  auto set = [&](int flag) {
    SetFlag(flag);
    flagged = true;
  };
  if (d.arborLevel == ARBOR_STOP_LEVEL) {
    // At most one flag per step for the holder, the taper taking precedence over the attachment
    // and that over the arbor.
    if (gCutResult.taperHit) set(EVENT_TAPER);
    else if (gCutResult.attachmentHit) set(EVENT_ATTACHMENT);
    else if (gCutResult.arborHit) set(EVENT_ARBOR);
  }
  if (d.heightCheck == HEIGHT_STOP_LEVEL && gCutResult.lengthHit) set(EVENT_OVER_LENGTH);
  if (d.chipWidthCheck == CHIP_STOP_LEVEL && gCutResult.chipHit) set(EVENT_OVER_CHIP);
  if (d.spindleCheck == SPINDLE_STOP_LEVEL && SpindleEvent()) set(EVENT_SPINDLE_STOP);
  if (d.interferenceLevel == INTERFERENCE_STOP_LEVEL) {
    if (RapidEvent()) set(EVENT_RAPID);
    else if (TooFastEvent()) set(EVENT_TOO_FAST);
  }
  // A stop-level event goes to the interference log and the run goes on, but
  // the program did what the check is there to find.
  if (flagged) NoteProgramFault();
  // A report-level event outweighs the stop-level ones. With ARBOR CHECK 4 and a taper hit, but
  // CHIP-W CHECK 2 and a chip hit, EVENT_TAPER is set and the result is still 1.
  return flagged && !IsInterferenceReportable() ? 0 : 1;
}

void OpenInterference2Log() {
  InterferenceEvents& e = gInterferenceEvents;
  if (e.logFile || !AnyStopLevelEvent()) return;
  // The user's existing file is the switch for this form, so it is looked for before opening in
  // "w" mode, which would create it.
  if (!FileExists(kSecondLogName)) {
    e.secondLogMode = 0;
    return;
  }
  e.secondLogMode = 1;
  e.logFile = OpenFileStream(kSecondLogName, "w");
  if (e.logFile) std::fputs("<<< INTERFERENCE2 INFORMATION >>>\n--------------", e.logFile.get());
  e.lastLoggedLine = 0;
}

void LogInterference2Event() {
  InterferenceEvents& e = gInterferenceEvents;
  if (!e.logFile) return;
  std::FILE* f = e.logFile.get();
  const int line = CurrentLoggedLine();
  // Later steps of the same NC line only append their kinds behind it.
  if (line != e.lastLoggedLine) WriteNcLine(f, "\n");
  e.lastLoggedLine = line;

  const DefineSettings& d = gDefineSettings;
  std::string kinds;
  auto add = [&](const char* kind) {
    if (!kinds.empty()) kinds += '+';
    kinds += kind;
  };
  if (d.interferenceLevel == INTERFERENCE_STOP_LEVEL) {
    if (RapidEvent()) add("RAPID(G00)");
    else if (TooFastEvent()) add("TOO FAST");
  }
  if (d.heightCheck == HEIGHT_STOP_LEVEL && gCutResult.lengthHit) add("LENGTH");
  if (d.chipWidthCheck == CHIP_STOP_LEVEL && gCutResult.chipHit) add("CHIP");
  if (d.arborLevel == ARBOR_STOP_LEVEL) {
    if (gCutResult.taperHit) add("TAPER");
    else if (gCutResult.arborHit) add("ARBOR");
  }
  if (d.spindleCheck == SPINDLE_STOP_LEVEL && SpindleEvent()) add("SPINDLE");
  // The colon closes the group of each step: a rapid that also exceeds the chip width gives
  // "RAPID(G00)+CHIP:".
  kinds += ':';
  std::fputs(kinds.c_str(), f);
}

void LogInterferenceEvent() {
  // Indexed by InterferenceFlag, so the order must follow that enum.
  static const char* const kFlagNames[EVENT_FLAG_COUNT] = {"RAPID(G00)", "ARBOR",    "OVER LENGTH",  "OVER CHIP",
                                                           "TAPER",      "TOO FAST", "SPINDLE STOP", "ATTATCHMENT"};
  InterferenceEvents& e = gInterferenceEvents;
  // In the second form LogInterference2Event does the writing, and only the bookkeeping below
  // applies.
  if (!e.secondLogMode) {
    if (!e.logFile) {
      e.logFile = OpenFileStream(kFirstLogName, "w");
      if (e.logFile) std::fputs("<<< INTERFERENCE INFORMATION >>>\n--------------", e.logFile.get());
    }
    if (std::FILE* f = e.logFile.get()) {
      std::string names = "\n";
      bool first = true;
      // Flags 0 and 3 give "RAPID(G00) + OVER CHIP", with the NC line under it.
      for (int i = 0; i < EVENT_FLAG_COUNT; ++i) {
        if (!e.flags[i]) continue;
        if (!first) names += " + ";
        names += kFlagNames[i];
        first = false;
      }
      names += '\n';
      std::fputs(names.c_str(), f);
      WriteNcLine(f, "");
    }
  }
  gStepCutState = STEP_CUT_NONE;
  for (uint8_t& flag : e.flags) flag = 0;
  if (gSaveSettings.viewT) ShowLoggedInterference();
  if (gDefineSettings.sound) PlaySystemSoundForUser("SystemHand");
  e.stopState = INTERFERENCE_STOP_LOGGED;
}

void CloseInterferenceLogs() {
  InterferenceEvents& e = gInterferenceEvents;
  for (uint8_t& flag : e.flags) flag = 0;
  if (!e.logFile) return;
  // Closed before it is shown, so that buffered text has reached the file.
  e.logFile.reset();
  if (!gBatchMode && !gSuppressLogOpen) OpenFileForUser(nullptr, e.secondLogMode ? kSecondLogName : kFirstLogName);
}

void ClearLineInterferenceState() {
  gInterferenceEvents.stopState = INTERFERENCE_STOP_NONE;
  gController.radiusOffsetAlarmSeen = 0;
}

// Lines of two programs can share a number; a value no line has, such as 0, makes the next event
// write its line again.
void SetInterferenceLastLoggedLine(int line) { gInterferenceEvents.lastLoggedLine = line; }

// Drops an open log without showing it; the flags, the chosen form and the last logged line keep
// their values.
void ResetInterferenceForRun() {
  gInterferenceEvents.logFile.reset();
  gInterferenceEvents.stopState = INTERFERENCE_STOP_NONE;
}

void ResetInterferenceGlobals() {
  ResetInterferenceForRun();
  for (uint8_t& flag : gInterferenceEvents.flags) flag = 0;
  gInterferenceEvents.secondLogMode = 0;
  gInterferenceEvents.lastLoggedLine = 0;
}
