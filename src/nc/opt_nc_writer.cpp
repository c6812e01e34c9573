// The optimised-NC writer's record, its files and its decisions: which steps
// merge into one output block and which feed each block gets.
#include "nc/opt_nc_writer.h"

#include <algorithm>
#include <cerrno>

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

void PutEorLine(std::FILE* file) {
  const char eor = gController.eorChar;
  if (file && eor != ' ') std::fprintf(file, "%c\n", eor);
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

void StartPendingBlock(int kind, int ownFeed) {
  OptNcWriter& w = gOptNcWriter;
  for (int a = 0; a < 3; ++a) {
    w.pendingCentre[a] = gNcBlock.arcCentre[a];
    w.pendingEnd[a] = gControlPoint[a];
  }
  w.pendingMotion = gNcBlock.motion == MOTION_NURBS ? MOTION_LINEAR : gNcBlock.motion;
  w.pendingKind = kind;
  w.pendingOpt = ownFeed;
  w.pendingLine = gNcReader.lineNo;
  w.pendingPlane = gNcModal.plane;
  w.pendingFeed = w.feedUsed;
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

}  // namespace

int OptNcUnit() { return gController.inputUnit > 0 ? gController.inputUnit : 1000; }
int OptNcXFactor() { return gOutputDataSettings.machineType == 2 ? 2 : 1; }

void PutOptNcText(const std::string& text) {
  if (gOptNcFile) std::fwrite(text.data(), 1, text.size(), gOptNcFile.Stream());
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
    PutEorLine(gOptNcFile.Stream());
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
      PutEorLine(gCutDataFile.Stream());
    }
  }
  for (int a = 0; a < 3; ++a) gOptNcWriter.pendingStart[a] = gOptNcWriter.pendingEnd[a] = gNcModal.firstG92Point[a];
  ResetOptNcWriterState();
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

int32_t SelectBlockFeed(int ownFeed) {
  const OptimizeSettings& o = gOptimizeSettings;
  const int32_t start = TruncateToInt(gCurrentTool.optFeedStart);
  if (gNcBlock.motion == MOTION_RAPID) {
    if (!ownFeed) return ProgrammedFeed();
    if (o.optCut == kOptCutNo || gOptNcWriter.pendingOpt == OPT_TREAT_ESCAPE) return start;
    return LookUpOptimizedFeed();
  }
  if (!ownFeed) {
    if (o.optAircut == kAircutMaxOptF)
      return gCurrentTool.optFeed.present[OPT_F_A] ? TruncateToInt(gCurrentTool.optFeedMax) : MaxMachineFeed();
    if (o.optAircut == kAircutOther) return MaxMachineFeed();
    return ProgrammedFeed();
  }
  if (o.optCut == kOptCutOptimize)
    return gOptNcWriter.pendingOpt == OPT_TREAT_ESCAPE ? start : LookUpOptimizedFeed();
  return ProgrammedFeed();
}

void ProcessBlockForOptNc(int kind, int index) {
  const OptimizeSettings& o = gOptimizeSettings;
  OptNcWriter& w = gOptNcWriter;
  const int escaped = kind == OPT_STEP_AIR ? o.optAircut == kAircutEscape : o.optCut == kOptCutEscape;
  const int ownFeed = escaped ? OPT_TREAT_ESCAPE : OPT_TREAT_OWN_FEED;
  w.feedUsed = SelectBlockFeed(ownFeed);
  if (o.cutData > 0) WriteCutDataRecord(kind, index);
  if (o.optNc == 0) return;
  if (w.pendingOpt != OPT_TREAT_NONE) {
    if (ExtendsPendingBlock(ownFeed, index)) {
      for (int a = 0; a < 3; ++a) w.pendingEnd[a] = gControlPoint[a];
      return;
    }
    EmitOptNcBlock(OPT_EMIT_RUNNING);
  }
  StartPendingBlock(kind, ownFeed);
}

void FlushOptNcBlock() {
  EmitOptNcBlock(OPT_EMIT_FLUSH);
  OptNcWriter& w = gOptNcWriter;
  w.pendingOpt = w.pendingKind = w.pendingMotion = -1;
  w.lastOptWritten = w.lastKindWritten = w.lastMotionWritten = w.lastFeedWritten = -1;
}

void WriteOptNcMachineWords(int tWord, int mCode, int sWord) {
  if (gOptimizeSettings.optNc <= 0) return;
  FlushOptNcBlock();
  std::string line;
  if (tWord != 0) line += CFormatString("T%02d", tWord);
  if (mCode >= 0) line += CFormatString("M%02d", mCode);
  if (sWord != 0) line += CFormatString("S%d", sWord);
  PutOptNcText(line + "\n");
}

void WriteOptNcStartPosition() {
  OptNcWriter& w = gOptNcWriter;
  const double* words = gNcBlock.words;
  if (gOptimizeSettings.optNc > 0 && w.pendingOpt != OPT_TREAT_NONE) EmitOptNcBlockBeforeFrameChange();
  w.pendingOpt = w.lastOptWritten = w.pendingKind = w.lastKindWritten = -1;
  if (gOptimizeSettings.optNc > 0) {
    for (int a = 0; a < 3; ++a) w.lastWords[a] = RoundToInt(OptNcUnit() * words[a]);
    PutOptNcText("G92");
    WriteOptNcWord("X", static_cast<int64_t>(w.lastWords[0]) * OptNcXFactor());
    WriteOptNcWord("Y", w.lastWords[1]);
    WriteOptNcWord("Z", w.lastWords[2]);
    PutOptNcText("\n");
  }
  WriteCutDataStartPosition(words);
  for (int a = 0; a < 3; ++a) w.pendingStart[a] = w.pendingEnd[a] = words[a];
}

void CloseOptNcOutputs() {
  EmitOptNcBlock(OPT_EMIT_FLUSH);
  OptNcWriter& w = gOptNcWriter;
  if (gOptNcFile) {
    PutEorLine(gOptNcFile.Stream());
    CloseOutput(gOptNcFile, w.optNcPath);
  }
  if (gCutDataFile) {
    if (gOptimizeSettings.cutData < 3) PutEorLine(gCutDataFile.Stream());
    CloseOutput(gCutDataFile, w.cutDataPath);
  }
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
  gVolumePerLength = gMomentPerLength = 0.0;
}
