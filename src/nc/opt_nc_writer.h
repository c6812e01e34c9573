// The optimised NC program and the cut-monitoring data of an optimising run.
// The run loop hands every cutting step to ProcessBlockForOptNc; steps with the
// same treatment and feed merge into one output block, and a block is written
// when the treatment, motion, plane or feed changes. Cutting steps get a feed
// from the current tool's OPT-F table by the material the step removed; steps
// that cut nothing become escape moves or run at a high feed. The cut data
// holds one record per step, as text or as a compact binary stream.
#pragma once
#include <cstdint>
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

struct OptNcWriter {
  int32_t feedUsed = 0;
  int32_t pendingOpt = OPT_TREAT_NONE;
  int32_t pendingKind = -1;
  int32_t pendingMotion = -1;  // a NURBS block counts as 1
  int32_t pendingPlane = 17;
  int32_t pendingFeed = 0;
  int32_t pendingLine = 0;     // main-file line counter when the block began
  double pendingStart[3] = {}; // the end of the last block written
  double pendingEnd[3] = {};
  double pendingCentre[3] = {};
  int32_t lastOptWritten = -1, lastKindWritten = -1, lastMotionWritten = -1;
  int32_t lastPlaneWritten = 17;
  int32_t lastFeedWritten = -1;
  int32_t lastLineWritten = 0;
  int32_t lastWords[3] = {};   // in increments, before the MACHINE TYPE factor
  double escapeWidth = 0.0;
  int32_t binaryHeaderPending = 1;
  CutDataRecord currentRecord;
  CutDataRecord previousRecord;
  std::string optNcPath;    // the files of this run, empty when not opened
  std::string cutDataPath;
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
void EmitOptNcBlock(int mode);
int WriteOptNcAxisWords(int x, int y, int z);
void WriteOptNcArcCenterWords();
void WriteOptNcWord(const char* prefix, int64_t value);
// A G92 block: its words are the new position. A block still pending is
// written first, in the frame it was cut in.
void WriteOptNcStartPosition();
void FlushOptNcBlock();
// The pending block written in the frame its steps were cut in (used before a G92).
void EmitOptNcBlockBeforeFrameChange();
// What the run loop writes for a block with T, M or S words (mCode -1: none):
// the pending block, then "T%02d", "M%02d", "S%d" and the line end.
void WriteOptNcMachineWords(int tWord, int mCode, int sWord);
void CloseOptNcOutputs();
// After the close, outside log mode: the optimised NC program in EXEC_PROGRAM
// when OPT-NC is OPEN, the cut data in EXEC_MON_EDITOR when CUT-DATA is OPEN
// or BINARY-OPEN.
void OpenOptNcOutputsInEditors(HWND window);

void ResetOptNcWriterGlobals();

// Text into the optimised NC program, when it is open.
void PutOptNcText(const std::string& text);
// The cut-data record of a G92 block (text), or its point as the next header
// and base of the change mask (binary).
void WriteCutDataStartPosition(const double* words);
// Increments per millimetre (the controller's UNIT) and the factor of X words
// (2 on a lathe, where X is written as a diameter).
int OptNcUnit();
int OptNcXFactor();
