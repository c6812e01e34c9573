// What a pass over the program (a run or a check pass) has to say besides its
// end: the tools it called that the tool table lacks (alarms: the section is
// verified with the tool in the spindle), and the lines it read by its rules
// although the program most likely meant something else:
// - a word after ";" that changed what the block does (G1 X20. ; Go turns the
//   move into a rapid), or a letter without a number, read as 0, that did;
// - a G code that the interpreter passes over (named once per program);
// - a CR without LF inside a line (lines end only at LF and CR LF, so a program
//   with CR alone arrives as pieces holding several blocks each).
// Each such line is named once per pass, in the batch log or in a box, with
// what was read; and a program from which no block supplied a position at all
// says so.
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
  NC_WARNING_G_CODE_PASSED_OVER = 1u << 3,
};

// Lines named in full; those beyond are counted.
constexpr int NC_WARNED_LINES_KEPT = 100;
// Lines a box names; the batch log names every kept line.
constexpr int NC_WARNED_LINES_IN_BOX = 20;

// One thing a warned line read: a word after ";" ("F159.2"), a letter read as
// 0 ("G"), or a G code passed over ("G61").
struct NcReadWord {
  uint32_t kind;     // NC_WARNING_* (one bit)
  std::string text;
  int32_t madeRapid; // the word turned the block's move into a rapid
};

struct NcWarnedLine {
  std::string program;  // the sub-program the line belongs to, "" for the main program
  int32_t lineNo;
  uint32_t kinds;       // NC_WARNING_* bits
  std::vector<NcReadWord> words;  // in reading order
};

// A pot the program selected that the tool table does not define.
struct NcToolAlarm {
  std::string program;  // as NcWarnedLine
  int32_t lineNo;
  int32_t pot;
  int32_t verifiedPot;  // the pot in the spindle that goes on cutting; 0 or undefined: none
};

// A rapid of an optimising run that cut the stock: the optimised program feeds
// it, but the program as written breaks the tool there.
struct NcRapidCutAlarm {
  std::string program;  // as NcWarnedLine
  int32_t lineNo;
  std::string text;     // the rapid interference alarm as the step had it
};

struct NcReadingWarnings {
  std::vector<NcWarnedLine> lines;  // the first NC_WARNED_LINES_KEPT, in reading order
  int64_t moreLines;                // warned lines beyond those
  int32_t lastMainLine;             // the last main-program line warned
  std::set<std::pair<std::string, int32_t>> subprogramLines;  // every sub-program line warned
  int32_t quiet;                    // scans that read words of a line without interpreting it
  int32_t moveRead;                 // a block supplied a position (or a path record a move)
  int64_t bareLetters;              // letters the word readers read as 0 (counted while not quiet)
  int32_t lowerCaseLetters;         // lower-case letters, which are no words, were passed over
  int32_t crWithoutLf;              // a line held a CR without LF
  std::set<std::string> passedOverCodes;  // the G codes named so far
  std::vector<NcToolAlarm> toolAlarms;    // the first NC_WARNED_LINES_KEPT, in the order met
  int64_t moreToolAlarms;                 // pots beyond those
  std::set<int32_t> missingPots;
  std::vector<NcRapidCutAlarm> rapidCuts;  // the first NC_WARNED_LINES_KEPT, in the order met
  int64_t moreRapidCuts;                   // lines beyond those
  std::set<std::pair<std::string, int32_t>> rapidCutLines;
};

extern NcReadingWarnings gNcReadingWarnings;

// Names the line being read (the main program's line, or the line of the
// sub-program level in force) with kind, once; nothing while quiet (the scans
// of QuietWordErrors, which read words of a line without interpreting it).
void NoteReadingWarning(uint32_t kind);
// The same with what the line read (NcReadWord).
void NoteReadWord(uint32_t kind, const std::string& text, bool madeRapid);
// A G code the interpreter passes over, named on its first line only.
void NotePassedOverGCode(const std::string& code);

// The program selected pot, which the tool table does not define: the first
// time in a pass, an alarm names it with the pot that verifies the section
// (gCurrentToolNo), and the verification has found the program faulty. The
// pass goes on with the tool in the spindle.
void NoteMissingTool(int32_t pot);

// A rapid step of an optimising run removed material: the optimiser does not
// stop there (it writes the move as a feed), so the line is named once as the
// rapid interference alarm, and the verification has found the program faulty.
void NoteOptimisedRapidCut();

// Every run and check pass starts without warned lines, tool alarms and move.
void ClearReadingWarnings();
// As a fresh process has them (no scan quiet either).
void ResetReadingWarningsGlobals();

// 1 when the pass or run read its whole program without an NC error and no
// block supplied a position.
int ProgramReadNoMove();

// Lines were named or tools found missing.
bool HasReadingWarnings();

// The tool alarms as "(12) - T05 is not in the tool table: ...", the rapids an
// optimising run fed as "(14) - The tool was dameged. (G00 interference): ...",
// and the warned
// lines as "(12) - Warning: ..." (a sub-program's line as "(O1234:5) - ..."),
// at most limit warned lines, then one line counting the rest; in the current
// language.
std::vector<std::string> FormatReadingWarnings(int limit);
std::string FormatNoMoveMessage();

// The tool alarms, the warned lines and, with noMove, the no-move message into
// the open batch log, each on a line of its own after what the run's record
// holds so far (the record's own line end follows).
void WriteReadingWarningsToLog(bool noMove);

// One box with the NC file's path, the tool alarms, with lines the warned
// lines, and with noMove the no-move message; nothing when there is nothing
// to say. Its caption says "Alarm" when it holds a tool alarm.
void ShowReadingWarnings(HWND window, const std::string& path, bool lines, bool noMove);

// The end of a run that read its program (ranToEnd: not stopped, no alarm or
// NC error): in log mode the tool alarms, the warned lines and the no-move
// message go to the run's record in the batch log; on the desktop the tool
// alarms and a program that read no move say so in a box.
void ReportRunReadingWarnings(HWND window, int logMode, const std::string& path, bool ranToEnd);
