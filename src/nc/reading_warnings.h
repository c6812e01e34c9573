// Lines the interpreter reads by its rules although the program most likely
// meant something else: text after ";" read as words (G1 X20. ; to the XY
// corner goes to X0 Y0), a letter without a number read as 0, and a CR
// without LF inside a line (lines end only at LF and CR LF, so a program with
// CR alone arrives as pieces holding several blocks each). Each such line is
// named once per run or check pass, in the batch log or in a box; and a
// program from which no block supplied a position at all says so.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/window_types.h"

enum : uint32_t {
  NC_WARNING_WORDS_AFTER_SEMICOLON = 1u << 0,
  NC_WARNING_LETTER_WITHOUT_NUMBER = 1u << 1,
  NC_WARNING_CR_WITHOUT_LF = 1u << 2,
};

// Lines named in full; those beyond are counted.
constexpr int NC_WARNED_LINES_KEPT = 100;
// Lines a box names; the batch log names every kept line.
constexpr int NC_WARNED_LINES_IN_BOX = 20;

struct NcWarnedLine {
  std::string program;  // the sub-program the line belongs to, "" for the main program
  int32_t lineNo;
  uint32_t kinds;       // NC_WARNING_* bits
};

struct NcReadingWarnings {
  std::vector<NcWarnedLine> lines;  // the first NC_WARNED_LINES_KEPT, in reading order
  int64_t moreLines;                // warned lines beyond those
  int32_t lastMainLine;             // the last main-program line warned
  std::set<std::pair<std::string, int32_t>> subprogramLines;  // every sub-program line warned
  int32_t quiet;                    // scans that read words of a line without interpreting it
  int32_t moveRead;                 // a block supplied a position (or a path record a move)
};

extern NcReadingWarnings gNcReadingWarnings;

// Names the line being read (the main program's line, or the line of the
// sub-program level in force) with kind, once; nothing while quiet (the scans
// of QuietWordErrors, which read words of a line without interpreting it).
void NoteReadingWarning(uint32_t kind);

// Every run and check pass starts without warned lines and without a move.
void ClearReadingWarnings();
// As a fresh process has them (no scan quiet either).
void ResetReadingWarningsGlobals();

// 1 when the pass or run read its whole program without an NC error and no
// block supplied a position.
int ProgramReadNoMove();

// Lines were named.
bool HasReadingWarnings();

// The warned lines as "(12) - Warning: ..." (a sub-program's line as
// "(O1234:5) - ..."), at most limit of them, then one line counting the rest;
// in the current language.
std::vector<std::string> FormatReadingWarnings(int limit);
std::string FormatNoMoveMessage();

// The warned lines and, with noMove, the no-move message into the open batch
// log, each on a line of its own after what the run's record holds so far (the
// record's own line end follows).
void WriteReadingWarningsToLog(bool noMove);

// One box with the NC file's path, the warned lines and, with noMove, the
// no-move message; nothing when there is nothing to say.
void ShowReadingWarnings(HWND window, const std::string& path, bool lines, bool noMove);

// The end of a run that read its program (ranToEnd: not stopped, no alarm or
// NC error): in log mode the warned lines and the no-move message go to the
// run's record in the batch log; on the desktop a program that read no move
// says so in a box.
void ReportRunReadingWarnings(HWND window, int logMode, const std::string& path, bool ranToEnd);
