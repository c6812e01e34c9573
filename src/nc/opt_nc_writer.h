// The optimised NC program and the cut-monitoring data of an optimising run.
// The run loop hands every cutting step to ProcessBlockForOptNc; steps with the
// same treatment and feed merge into one output block, and a block is written
// when the treatment, motion, plane or feed changes. Cutting steps get a feed
// from the current tool's OPT-F table by the material the step removed; steps
// that cut nothing become escape moves or run at a high feed. The cut data
// holds one record per step, as text or as a compact binary stream.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "definitions/file_helpers.h"
#include "platform/os/replacement_file.h"
#include "platform/window/window_types.h"

// Treatments of a pending output block.
constexpr int32_t OPT_TREAT_NONE = -1;    // nothing pending
constexpr int32_t OPT_TREAT_ESCAPE = 0;   // escape move
constexpr int32_t OPT_TREAT_OWN_FEED = 1; // the block's own (optimised) feed

// Step kinds.
constexpr int OPT_STEP_AIR = 0;
constexpr int OPT_STEP_CUTTING = 1;

// EmitOptNcBlock modes.
constexpr int OPT_EMIT_RUNNING = 0;
constexpr int OPT_EMIT_FLUSH = 1;  // before a T/M/S line and at the close

// One record of the binary cut data, before the change mask picks its fields.
struct CutDataRecord {
  int16_t tool = 0;
  int32_t line = 0;
  uint8_t motion = 92;
  float x = 0, y = 0, z = 0;
  int32_t feed = 0;
  int8_t criterion = -1;
  float removal = 0.0f;
  int32_t feedUsed = 0;
};

// Change-mask bits: byte 0 in the low byte, byte 1 in the high byte.
constexpr uint16_t CUT_MASK_TOOL = 0x0001;
constexpr uint16_t CUT_MASK_LINE = 0x0002;
constexpr uint16_t CUT_MASK_G = 0x0004;
constexpr uint16_t CUT_MASK_X = 0x0008;
constexpr uint16_t CUT_MASK_Y = 0x0010;
constexpr uint16_t CUT_MASK_Z = 0x0020;
constexpr uint16_t CUT_MASK_F = 0x0040;
constexpr uint16_t CUT_MASK_CRITERION = 0x0080;
constexpr uint16_t CUT_MASK_REMOVAL = 0x0100;
constexpr uint16_t CUT_MASK_FEED_USED = 0x0200;

// What one interpreted line leaves for the optimised program besides its
// moves (filled as the interpreter reads it, see opt_nc_words.h).
struct OptNcLineNote {
  int64_t serial = 0;          // NcBlock::lineSerial of the line
  std::string words;           // the words carried through, in their order; "" none
  std::string programNumber;   // the main program's O word
  int32_t axesGiven = 0;       // bit a: the line gives a position on axis a
  int32_t plane = 0;           // the last plane word of the line (17, 18, 19), 0 none
  int32_t lengthChanged = 0;   // the tool length offset may differ after it
  int32_t originChanged = 0;   // so may the work origin
  int32_t toolChanged = 0;     // a tool change, after which the machine stands where it will
  int32_t cycleWord = 0;       // a canned-cycle G word: its hole block is written in full
};

// The canned cycle the optimised program has written last, and is in unless a
// G80 followed: the next hole block of the same cycle gives only what changed.
struct OptNcCycle {
  int32_t code = 80;
  int32_t returnWord = 0;    // 98, 99, or 0 where the dialect has none
  int32_t holeWords[3] = {}; // the hole's plane words and the bottom, in increments
  int32_t rWord = 0, qWord = 0, pWord = 0;
  std::string feed;          // the F word
};

struct OptNcWriter {
  int32_t feedUsed = 0;
  int32_t pendingOpt = OPT_TREAT_NONE;
  int32_t pendingKind = -1;
  int32_t pendingMotion = -1;  // a NURBS block counts as 1
  int32_t pendingPlane = 17;
  int32_t pendingFeed = 0;
  int64_t pendingLine = 0;     // the line (its lineSerial) when the block began
  double pendingStart[3] = {}; // the end of the last block written
  double pendingEnd[3] = {};
  double pendingCentre[3] = {};
  // The tool length offset in the control points of the pending block: the
  // output's Z words are the program's, the machine adds the offset.
  double pendingOffset = 0.0;
  int32_t lastOptWritten = -1, lastKindWritten = -1, lastMotionWritten = -1;
  int32_t lastPlaneWritten = 17;
  int32_t lastFeedWritten = -1;
  int64_t lastLineWritten = 0;  // pendingLine of the last block whose motion word was written
  int32_t lastWords[3] = {};   // in increments, before the MACHINE TYPE factor
  // 0 until the output has stated the position of the axis (and again after
  // a carried word that changes what its positions mean): a word the program
  // gives is then written even where it equals lastWords.
  int32_t wordKnown[3] = {};
  int32_t axisCommanded[3] = {};  // the program has given a position on the axis
  // The escape chain pending: the highest of its steps; whether the original
  // left the chain's start at rapid, else the programmed feed it left at; the
  // height the original reached at rapid over the chain's end (where it went
  // on only straight down at feed; +infinity when not), and the programmed
  // feed of its last step at feed (0 when none).
  double chainTop = 0.0;
  int32_t chainDepartsAtRapid = 0;
  int32_t chainDepartFeed = 0;
  double chainRapidFloor = 0.0;
  int32_t chainApproachFeed = 0;
  double escapeWidth = 0.0;
  int32_t binaryHeaderPending = 1;
  CutDataRecord currentRecord;
  CutDataRecord previousRecord;
  std::string optNcPath;    // the files of this run, empty when not opened
  std::string cutDataPath;
  int32_t prologueWritten = 0;  // the output's own first words
  int32_t outputFailed = 0;     // a write failed: both outputs dropped, the run ends
  std::deque<OptNcLineNote> notes;  // lines read whose words wait for their moves
  OptNcLineNote lineNote;           // the line being read
  int64_t cycleLine = 0;  // the line whose canned-cycle moves are being passed over, 0 none
  int32_t cycleOpen = 0;  // a cycle block was written and no G80 yet
  int32_t cycleWordSeen = 0;  // the cycle's line had a cycle G word
  OptNcCycle cycle;
};

extern OptNcWriter gOptNcWriter;
// The optimised NC program and the cut data while a run writes them: each a
// new version that replaces its file when CloseOptNcOutputs closes it.
extern ReplacementFile gOptNcFile;
extern ReplacementFile gCutDataFile;
// Removal of the current step per millimetre of path, set by the run loop:
// removed volume / step length and removed moment / step length.
extern double gVolumePerLength;
extern double gMomentPerLength;

// Opens the outputs the settings ask for at the start of an optimising run (after
// ResetInterpreterState). A file that cannot be opened is reported ("Write
// Error", the stock save's message) and gets nothing for the rest of the run.
void OpenOptNcOutputs();
void ResetOptNcWriterState();
// The file name (without folder) and the full path of each output.
void BuildOptNcFileName(std::string& name, int nameMode);
void BuildCutDataFileName(std::string& name, int nameMode, int cutDataCode);
int BuildOptNcFilePath(std::string& path);
int BuildCutDataFilePath(std::string& path);

// Every block the run simulates, before its tool change and its moves: the
// words its lines carry through (after the block pending before them), the
// G80 of a canned cycle the program has left, and a cycle's hole blocks in
// place of its moves.
void BeginOptNcBlock();
// One cutting step: kind OPT_STEP_AIR or OPT_STEP_CUTTING, index from 1 within
// its move. gControlPoint is the step's end.
void ProcessBlockForOptNc(int kind, int index);
int32_t SelectBlockFeed(int ownFeed);
// 1 when the feed of a cutting step can depend on the material it removed:
// OPT-CUT OPTIMIZE and an OPT-F table for the current tool.
int OptFeedFollowsRemoval();
// 1 when consecutive air steps always join into one block (OPT-AIRCUT ESCAPE,
// or no optimised program): the first and last stand for those between.
int OptAirStepsJoin();
int32_t LookUpOptimizedFeed();
void WriteCutDataRecord(int kind, int index);
// The cut data's line of a tool change (text cut data only).
void WriteCutDataToolChange(int pot);
void EmitOptNcBlock(int mode);
int WriteOptNcAxisWords(int x, int y, int z);
void WriteOptNcArcCenterWords();
void WriteOptNcWord(const char* prefix, int64_t value);
// The word as WriteOptNcWord writes it.
std::string OptNcWordText(const char* prefix, int64_t value);
// A G92 block: its words are the new position. A block still pending is
// written first, in the frame it was cut in.
void WriteOptNcStartPosition();
void FlushOptNcBlock();
// The pending block written in the frame its steps were cut in (used before a G92).
void EmitOptNcBlockBeforeFrameChange();
// The notes of the lines up to serial (NcBlock::lineSerial): their words,
// each line's on a line of its own after the block pending before them.
void WriteOptNcLineWords(int64_t serial);
// The hole blocks of the canned cycle whose moves the current block begins,
// and the end of those moves.
void WriteOptNcCycleHoles();
void EndOptNcCycleMoves();
void CloseOptNcOutputs();
// A run that ended before its program did: its outputs are dropped unwritten
// and the files of before stay, for a program cut short must not reach the
// machine.
void DiscardOptNcOutputs();
// After the close, outside log mode: the optimised NC program in EXEC_PROGRAM
// when OPT-NC is OPEN, the cut data in EXEC_MON_EDITOR when CUT-DATA is OPEN
// or BINARY-OPEN.
void OpenOptNcOutputsInEditors(HWND window);

// 1 when a write of the outputs failed: reported once ("Write Error"), both
// outputs dropped, and the run is to end.
int OptNcOutputsFailed();
// Drops both outputs after a failed write of the output at path (error its
// errno) and says so, naming that file and the cause, once.
void FailOptNcOutputs(const std::string& path, int error);
// A move of steps steps (as counted in double): 0, with the outputs failed,
// when the cut data would need a record per step beyond what an int counts.
int CheckOptNcStepCount(double steps);

void ResetOptNcWriterGlobals();

// Text into the optimised NC program, when it is open, after the program's
// own first line (the absolute mode it is written in).
void PutOptNcText(const std::string& text);
// The cut-data record of a G92 block (text), or its point as the next header
// and base of the change mask (binary).
void WriteCutDataStartPosition(const double* words);
// Increments per millimetre (the controller's UNIT) and the factor of X words
// (2 on a lathe, where X is written as a diameter).
int OptNcUnit();
int OptNcXFactor();
// A position of the control-point frame in the output's increments: Z without
// the tool length offset of the pending block.
int32_t OptNcIncrements(int axis, double position);
// A feed as an F word's number: whole, or with the decimals it has (at most 3).
std::string OptNcFeedText(double feed);
// The feed the optimiser may write for the current block: a positive feed
// (the programmed feed, or the tool's start feed, for one of 0), at most the
// MAXIMUM FEEDRATE of every axis the block moves.
int32_t SaneOptNcFeed(int32_t feed);
