// The optimised-NC writer's record, its files and its decisions: which steps
// merge into one output block and which feed each block gets.
#include "nc/opt_nc_writer.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <limits>

#include "definitions/control_point.h"
#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/nc_file_path.h"
#include "definitions/reader_values.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "kernel/vector_math.h"
#include "nc/editor_services.h"
#include "nc/nc_state.h"
#include "nc/notify_services.h"
#include "nc/opt_nc_words.h"
#include "nc/pending_moves.h"
#include "nc/run_logs.h"
#include "platform/os/c_locale_numbers.h"

OptNcWriter gOptNcWriter;
ReplacementFile gOptNcFile;
ReplacementFile gCutDataFile;
double gVolumePerLength = 0.0;
double gMomentPerLength = 0.0;

namespace {

constexpr int kOptCutNo = 0, kOptCutOptimize = 1, kOptCutEscape = 2;
constexpr int kAircutEscape = 1, kAircutMaxOptF = 2, kAircutOther = 3;

void PutRaw(const std::string& text) {
  std::FILE* f = gOptNcFile.Stream();
  if (!f) return;
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::ferror(f))
    FailOptNcOutputs(gOptNcWriter.optNcPath, errno);
}

void PutEorLine(ReplacementFile& file, const std::string& path) {
  const char eor = gController.eorChar;
  if (!file || eor == ' ') return;
  std::FILE* f = file.Stream();
  if (std::fprintf(f, "%c\n", eor) < 0 || std::ferror(f)) FailOptNcOutputs(path, errno);
}

// "OPTNC.NC" style fixed names, or the NC file's title up to its first "."
// with the suffix.
void AutoName(const std::string& suffix, std::string& name) {
  std::string title;
  GetFileNamePart(gNcFilePath, 1, title);
  const size_t dot = title.find('.');
  name = (dot == std::string::npos ? title : title.substr(0, dot)) + "." + suffix;
}

int JoinOutputPath(const std::string& folder, const std::string& name, std::string& path) {
  return JoinPath(folder.empty() ? gNcDataSettings.ncDir : folder, name, path);
}

// A new version of the output at path, which replaces the file only when the
// run closes it: a run that never gets there leaves the old file. One that
// cannot be opened is reported and gets nothing for the rest of the run.
void OpenOutput(ReplacementFile& file, const std::string& path, int ok, std::string& openedPath) {
  if (ok && file.Open(path)) {
    openedPath = path;
    return;
  }
  ReportWriteError(nullptr, path, ok ? errno : ENAMETOOLONG);
}

// The finished output in place of the old file. One that the disk did not
// take whole is reported, the old file stays and nothing is opened in the
// editor: a program cut short must never reach the machine.
void CloseOutput(ReplacementFile& file, std::string& path) {
  if (file.Commit()) return;
  ReportWriteError(nullptr, path, errno);
  path.clear();
}

int32_t ProgrammedFeed() { return TruncateToInt(gNcBlock.feed); }
int32_t MaxMachineFeed() {
  const float* f = gMachine.maxFeedrate;
  return TruncateToInt(std::max({f[0], f[1], f[2]}));
}

double AppliedLengthOffset() { return gNcModal.lengthComp != 0 ? gNcModal.lengthOffset : 0.0; }

// The facts of an escape chain gathered from its steps: how high it went,
// where the original stopped at rapid over its end, the feed it came down at.
void NoteChainStep(bool first) {
  OptNcWriter& w = gOptNcWriter;
  const double z = gControlPoint[2];
  const bool rapid = gNcBlock.motion == MOTION_RAPID;
  const bool sideways = !first && (gControlPoint[0] != w.pendingEnd[0] || gControlPoint[1] != w.pendingEnd[1]);
  if (first) {
    w.chainTop = z;
    w.chainDepartsAtRapid = rapid ? 1 : 0;
    w.chainDepartFeed = rapid ? 0 : ProgrammedFeed();
    w.chainRapidFloor = std::numeric_limits<double>::infinity();
    w.chainApproachFeed = 0;
  }
  w.chainTop = std::max(w.chainTop, z);
  if (rapid) w.chainRapidFloor = z;
  else if (sideways) w.chainRapidFloor = std::numeric_limits<double>::infinity();
  if (!rapid) w.chainApproachFeed = ProgrammedFeed();
}

void StartPendingBlock(int kind, int ownFeed) {
  OptNcWriter& w = gOptNcWriter;
  if (ownFeed == OPT_TREAT_ESCAPE) NoteChainStep(true);
  for (int a = 0; a < 3; ++a) {
    w.pendingCentre[a] = gNcBlock.arcCentre[a];
    w.pendingEnd[a] = gControlPoint[a];
  }
  w.pendingMotion = gNcBlock.motion == MOTION_NURBS ? MOTION_LINEAR : gNcBlock.motion;
  w.pendingKind = kind;
  w.pendingOpt = ownFeed;
  w.pendingLine = gNcBlock.lineSerial;
  w.pendingPlane = gNcModal.plane;
  w.pendingFeed = w.feedUsed;
  w.pendingOffset = AppliedLengthOffset();
}

// A step joins the pending block when it keeps its treatment: escape steps
// always, own-feed steps within one move at one feed and in one plane. NURBS
// steps never join: each stays a chord of its own, or the curve would be cut
// straight from one end of its span to the other.
bool ExtendsPendingBlock(int ownFeed, int index) {
  const OptNcWriter& w = gOptNcWriter;
  if (ownFeed != w.pendingOpt) return false;
  if (ownFeed == OPT_TREAT_ESCAPE) return true;
  if (index <= 1 || gNcBlock.motion == MOTION_NURBS) return false;
  if (IsArc(gNcBlock.motion) && gNcModal.plane != w.pendingPlane) return false;
  return w.feedUsed == w.pendingFeed;
}

// The largest feed every axis the block moves takes; the largest of all for a
// block that moves none.
int32_t FeedLimitOfBlock() {
  const float* f = gMachine.maxFeedrate;
  const NcBlock& b = gNcBlock;
  float limit = std::numeric_limits<float>::infinity();
  for (int a = 0; a < 3; ++a) {
    const bool moves = b.moveVector[a] != 0.0 || (IsArc(b.motion) && (a == gPlaneAxes.first || a == gPlaneAxes.second));
    if (moves && f[a] > 0.0f) limit = std::min(limit, f[a]);
  }
  if (!(limit < std::numeric_limits<float>::infinity())) return MaxMachineFeed();
  return TruncateToInt(limit);
}

// A removal per millimetre that is no number (a step of no length, or of a
// length that is none) removes nothing in the outputs.
void KeepRemovalFinite() {
  if (!std::isfinite(gVolumePerLength)) gVolumePerLength = 0.0;
  if (!std::isfinite(gMomentPerLength)) gMomentPerLength = 0.0;
}

}  // namespace

int OptNcUnit() { return gController.inputUnit > 0 ? gController.inputUnit : 1000; }
int OptNcXFactor() { return gOutputDataSettings.machineType == 2 ? 2 : 1; }

void PutOptNcText(const std::string& text) {
  OptNcWriter& w = gOptNcWriter;
  if (!gOptNcFile) return;
  // The output's positions are absolute, its moves the tool's centre path,
  // and no cycle of an earlier program is left in force. A lathe's controls
  // read G90 as a turning cycle and their axis words are absolute by letter.
  if (!w.prologueWritten) {
    w.prologueWritten = 1;
    if (gOutputDataSettings.machineType != 2) PutRaw("G90G40G80\n");
  }
  PutRaw(text);
}

void BuildOptNcFileName(std::string& name, int nameMode) {
  if (nameMode == 1) AutoName(gOptimizeSettings.optNcSuffix, name);
  else name = "OPTNC.NC";
}

void BuildCutDataFileName(std::string& name, int nameMode, int cutDataCode) {
  const bool binary = cutDataCode >= 3;
  if (nameMode == 1) AutoName(binary ? gOptimizeSettings.cutDataSuffixBin : gOptimizeSettings.cutDataSuffixTxt, name);
  else name = binary ? "CUTDATA.BIN" : "CUTDATA.TXT";
}

int BuildOptNcFilePath(std::string& path) {
  std::string name;
  BuildOptNcFileName(name, gOptimizeSettings.optNcNameMode);
  return JoinOutputPath(gOptimizeSettings.optNcDir, name, path);
}

int BuildCutDataFilePath(std::string& path) {
  std::string name;
  BuildCutDataFileName(name, gOptimizeSettings.cutDataNameMode, gOptimizeSettings.cutData);
  return JoinOutputPath(gOptimizeSettings.cutDataDir, name, path);
}

void ResetOptNcWriterState() {
  OptNcWriter& w = gOptNcWriter;
  w.lastPlaneWritten = 17;
  w.lastFeedWritten = w.lastKindWritten = w.pendingKind = -1;
  w.lastMotionWritten = w.pendingMotion = w.lastOptWritten = w.pendingOpt = -1;
  for (int32_t& word : w.lastWords) word = 0;
  w.pendingFeed = 0;
  gVolumePerLength = 0.0;
  w.binaryHeaderPending = 1;
  const double width = gOptimizeSettings.escapeWidth;
  w.escapeWidth = width != 0.0 ? width : 3.0 * gStockGrid.pitch;
}

void OpenOptNcOutputs() {
  gOptNcFile.Discard();
  gCutDataFile.Discard();
  gOptNcWriter = OptNcWriter{};
  const OptimizeSettings& o = gOptimizeSettings;
  std::string path;
  if (o.optNc > 0) {
    const int ok = BuildOptNcFilePath(path);
    OpenOutput(gOptNcFile, path, ok, gOptNcWriter.optNcPath);
    PutEorLine(gOptNcFile, gOptNcWriter.optNcPath);
  }
  if (o.cutData > 0) {
    const bool binary = o.cutData >= 3;
    const int ok = BuildCutDataFilePath(path);
    OpenOutput(gCutDataFile, path, ok, gOptNcWriter.cutDataPath);
    if (binary) {
      CutDataRecord& r = gOptNcWriter.previousRecord;
      r = CutDataRecord{};
      r.tool = static_cast<int16_t>(gCurrentToolNo);
      r.x = static_cast<float>(gControlPoint[0]);
      r.y = static_cast<float>(gControlPoint[1]);
      r.z = static_cast<float>(gControlPoint[2]);
    } else {
      PutEorLine(gCutDataFile, gOptNcWriter.cutDataPath);
    }
  }
  OptNcWriter& w = gOptNcWriter;
  for (int a = 0; a < 3; ++a) w.pendingStart[a] = w.pendingEnd[a] = gNcModal.firstG92Point[a];
  ResetOptNcWriterState();
  // Where the run starts is only the simulation's guess of where the machine
  // stands: the output states each axis the program gives when it first
  // writes it.
  w.pendingOffset = AppliedLengthOffset();
  for (int a = 0; a < 3; ++a) w.lastWords[a] = OptNcIncrements(a, w.pendingStart[a]);
  gOptNcNotesLines = gOptNcFile ? true : false;
}

int32_t LookUpOptimizedFeed() {
  const OptFeedTable& t = gCurrentTool.optFeed;
  const int summary = gCutResult.cutDirectionSummary;
  int block = summary >= OPT_F_A && summary <= OPT_F_D ? summary : OPT_F_A;
  if (!t.present[block]) block = OPT_F_A;
  if (!t.present[block]) return ProgrammedFeed();
  const int m = std::clamp(t.pairCount[block], 0, kOptFeedMaxPairs);
  // values[i] is the feed before pair i: the base value, then each pair's feed.
  for (int i = 0; i < m; ++i)
    if (t.amounts[block][i] < gVolumePerLength) return TruncateToInt(t.values[block][i]);
  return TruncateToInt(t.values[block][m]);
}

int OptFeedFollowsRemoval() {
  if (gOptimizeSettings.optCut != kOptCutOptimize) return 0;
  const OptFeedTable& t = gCurrentTool.optFeed;
  for (int block = OPT_F_A; block <= OPT_F_D; ++block)
    if (t.present[block]) return 1;
  return 0;
}

int OptAirStepsJoin() { return gOptimizeSettings.optNc <= 0 || gOptimizeSettings.optAircut == kAircutEscape ? 1 : 0; }

namespace {

int32_t OwnFeed() {
  const OptimizeSettings& o = gOptimizeSettings;
  const int32_t start = TruncateToInt(gCurrentTool.optFeedStart);
  if (gNcBlock.motion == MOTION_RAPID) {
    if (o.optCut == kOptCutNo || gOptNcWriter.pendingOpt == OPT_TREAT_ESCAPE) return start;
    return LookUpOptimizedFeed();
  }
  if (o.optCut == kOptCutOptimize)
    return gOptNcWriter.pendingOpt == OPT_TREAT_ESCAPE ? start : LookUpOptimizedFeed();
  return ProgrammedFeed();
}

}  // namespace

int32_t SaneOptNcFeed(int32_t feed) {
  // A feed of 0 (a rapid before any F word, an OPT-F value of 0) would stop
  // the machine or make it alarm: the programmed feed, else the tool's start.
  if (feed <= 0) feed = TruncateToInt(gNcModal.modalFeed);
  if (feed <= 0) feed = TruncateToInt(gCurrentTool.optFeedStart);
  if (feed <= 0) feed = 50;
  const int32_t limit = FeedLimitOfBlock();
  return limit > 0 && feed > limit ? limit : feed;
}

int32_t SelectBlockFeed(int ownFeed) {
  const OptimizeSettings& o = gOptimizeSettings;
  if (ownFeed) return SaneOptNcFeed(OwnFeed());
  // Escape-treated steps are written as rapids: their feed reaches only the
  // cut data.
  if (gNcBlock.motion == MOTION_RAPID) return ProgrammedFeed();
  if (o.optAircut == kAircutMaxOptF)
    return gCurrentTool.optFeed.present[OPT_F_A] ? TruncateToInt(gCurrentTool.optFeedMax) : MaxMachineFeed();
  if (o.optAircut == kAircutOther) return MaxMachineFeed();
  return ProgrammedFeed();
}

void ProcessBlockForOptNc(int kind, int index) {
  const OptimizeSettings& o = gOptimizeSettings;
  OptNcWriter& w = gOptNcWriter;
  KeepRemovalFinite();
  const int escaped = kind == OPT_STEP_AIR ? o.optAircut == kAircutEscape : o.optCut == kOptCutEscape;
  const int ownFeed = escaped ? OPT_TREAT_ESCAPE : OPT_TREAT_OWN_FEED;
  w.feedUsed = SelectBlockFeed(ownFeed);
  if (o.cutData > 0) WriteCutDataRecord(kind, index);
  if (o.optNc == 0 || !gOptNcFile) return;
  // A canned cycle's moves: its hole blocks stand for them.
  if (w.cycleLine != 0 && gNcBlock.lineSerial == w.cycleLine) return;
  if (w.pendingOpt != OPT_TREAT_NONE) {
    if (ExtendsPendingBlock(ownFeed, index)) {
      if (ownFeed == OPT_TREAT_ESCAPE) NoteChainStep(false);
      for (int a = 0; a < 3; ++a) w.pendingEnd[a] = gControlPoint[a];
      w.pendingOffset = AppliedLengthOffset();
      return;
    }
    EmitOptNcBlock(OPT_EMIT_RUNNING);
  }
  StartPendingBlock(kind, ownFeed);
}

void BeginOptNcBlock() {
  OptNcWriter& w = gOptNcWriter;
  if (!gOptNcFile) return;
  const int64_t serial = gNcBlock.lineSerial;
  const bool cycleMove = serial == gNcPendingMoves.cycleLineSerial;
  if (w.cycleLine != 0 && serial != w.cycleLine) EndOptNcCycleMoves();
  if (w.cycleOpen && !cycleMove && gNcModal.cycleCode == 80) {
    PutOptNcText("G80\n");
    w.cycleOpen = 0;
  }
  w.cycleWordSeen = 0;
  WriteOptNcLineWords(serial);
  if (cycleMove && w.cycleLine != serial) WriteOptNcCycleHoles();
}

void FlushOptNcBlock() {
  EmitOptNcBlock(OPT_EMIT_FLUSH);
  OptNcWriter& w = gOptNcWriter;
  w.pendingOpt = w.pendingKind = w.pendingMotion = -1;
  w.lastOptWritten = w.lastKindWritten = w.lastMotionWritten = w.lastFeedWritten = -1;
}

void WriteOptNcLineWords(int64_t serial) {
  OptNcWriter& w = gOptNcWriter;
  while (!w.notes.empty() && w.notes.front().serial <= serial) {
    const OptNcLineNote n = w.notes.front();
    w.notes.pop_front();
    for (int a = 0; a < 3; ++a)
      if (n.axesGiven & (1 << a)) w.axisCommanded[a] = 1;
    if (gNcBlock.lineSerial == n.serial && n.cycleWord) w.cycleWordSeen = 1;
    // The program number heads the program, or is not written.
    if (!n.programNumber.empty() && !w.prologueWritten) PutRaw(n.programNumber + "\n");
    if (!n.words.empty()) {
      FlushOptNcBlock();
      PutOptNcText(n.words + "\n");
      if (n.plane != 0) w.lastPlaneWritten = n.plane;
    }
    if (n.lengthChanged) w.wordKnown[2] = 0;
    if (n.originChanged || n.toolChanged) w.wordKnown[0] = w.wordKnown[1] = w.wordKnown[2] = 0;
  }
}

void WriteOptNcStartPosition() {
  OptNcWriter& w = gOptNcWriter;
  const double* words = gNcBlock.words;
  if (gOptimizeSettings.optNc > 0 && w.pendingOpt != OPT_TREAT_NONE) EmitOptNcBlockBeforeFrameChange();
  w.pendingOpt = w.lastOptWritten = w.pendingKind = w.lastKindWritten = -1;
  if (gOptimizeSettings.optNc > 0) {
    for (int a = 0; a < 3; ++a) {
      w.lastWords[a] = RoundToInt(OptNcUnit() * words[a]);
      w.wordKnown[a] = w.axisCommanded[a] = 1;
    }
    PutOptNcText("G92" + OptNcWordText("X", static_cast<int64_t>(w.lastWords[0]) * OptNcXFactor()) +
                 OptNcWordText("Y", w.lastWords[1]) + OptNcWordText("Z", w.lastWords[2]) + "\n");
  }
  WriteCutDataStartPosition(words);
  for (int a = 0; a < 3; ++a) w.pendingStart[a] = w.pendingEnd[a] = words[a];
}

void CloseOptNcOutputs() {
  OptNcWriter& w = gOptNcWriter;
  gOptNcNotesLines = false;
  if (gOptNcFile) {
    EmitOptNcBlock(OPT_EMIT_FLUSH);
    WriteOptNcLineWords(std::numeric_limits<int64_t>::max());
    PutEorLine(gOptNcFile, gOptNcWriter.optNcPath);
    if (gOptNcFile) CloseOutput(gOptNcFile, w.optNcPath);
  }
  if (gCutDataFile) {
    if (gOptimizeSettings.cutData < 3) PutEorLine(gCutDataFile, gOptNcWriter.cutDataPath);
    if (gCutDataFile) CloseOutput(gCutDataFile, w.cutDataPath);
  }
}

void DiscardOptNcOutputs() {
  OptNcWriter& w = gOptNcWriter;
  gOptNcNotesLines = false;
  gOptNcFile.Discard();
  gCutDataFile.Discard();
  w.optNcPath.clear();
  w.cutDataPath.clear();
}

int OptNcOutputsFailed() { return gOptNcWriter.outputFailed; }

void FailOptNcOutputs(const std::string& path, int error) {
  OptNcWriter& w = gOptNcWriter;
  if (w.outputFailed) return;
  w.outputFailed = 1;
  // Named before the outputs are dropped, which forgets their paths.
  const std::string cause = WriteFailureCause(path, error);
  const std::string named = path;
  DiscardOptNcOutputs();
  ReportWriteFailure(nullptr, named, cause);
}

int CheckOptNcStepCount(double steps) {
  if (gOptimizeSettings.cutData <= 0 || !gCutDataFile) return 1;
  // (A count that is no number is one step to the stepping.)
  if (!(steps >= static_cast<double>(INT_MAX))) return 1;
  // The cut data would outgrow any disk long before the move was counted out.
  FailOptNcOutputs(gOptNcWriter.cutDataPath, EFBIG);
  return 0;
}

void OpenOptNcOutputsInEditors(HWND window) {
  if (gRunLogMode) return;
  const OptimizeSettings& o = gOptimizeSettings;
  const OptNcWriter& w = gOptNcWriter;
  if (o.optNc == 2 && !w.optNcPath.empty()) LaunchOutsideEditor(window, gExecEditorSettings.execProgram, w.optNcPath);
  if ((o.cutData == 2 || o.cutData == 4) && !w.cutDataPath.empty())
    LaunchOutsideEditor(window, gExecEditorSettings.monEditor, w.cutDataPath);
}

void ResetOptNcWriterGlobals() {
  gOptNcFile.Discard();
  gCutDataFile.Discard();
  gOptNcWriter = OptNcWriter{};
  gOptNcNotesLines = false;
  gVolumePerLength = gMomentPerLength = 0.0;
}
