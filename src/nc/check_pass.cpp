#include "nc/check_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "definitions/axis_mapping.h"
#include "definitions/control_point.h"
#include "definitions/controller_table.h"
#include "definitions/file_helpers.h"
#include "definitions/machine_table.h"
#include "definitions/nc_file_path.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/arc_extents.h"
#include "kernel/current_tool.h"
#include "kernel/stock_grid.h"
#include "kernel/vector_math.h"
#include "nc/alarms.h"
#include "nc/block_driver.h"
#include "nc/block_transforms.h"
#include "nc/display_services.h"
#include "nc/interpreter_services.h"
#include "nc/look_ahead_fetch.h"
#include "nc/machining_time.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/nurbs.h"
#include "nc/plugin_tool_exchange.h"
#include "nc/reading_warnings.h"
#include "nc/run_logs.h"

NcRunStatistics gNcStats;
int gCheckPassActive = 0;

namespace {

// Canned cycles whose bottom dwell counts as feed time.
bool IsDwellCycle(int cycle) { return cycle == 76 || cycle == 82 || cycle == 88 || cycle == 89; }
bool CheckData() { return gNcReader.checkMode == CHECK_MODE_DATA; }

NcRunStatistics& S() { return gNcStats; }

// A value into a running maximum and minimum that start at the start values:
// the first value sets both, so that one beyond a start value (a cut at
// Z-1e8, a feed of F1e8) is not lost behind it.
void TakeRange(double v, double& max, double& min) {
  const bool none = max == NC_STATS_LOW_START && min == NC_STATS_HIGH_START;
  if (none || v > max) max = v;
  if (none || v < min) min = v;
}

// A program point in machine coordinates: the work origin added, the tool's
// height shift taken off the grid's height axis. Each of the grid's three
// axes updates its own element of max and min.
void TakeExtentPoint(const double p[3], double heightShift, double max[3], double min[3]) {
  const int axes[3] = {gAxisMapping.gridColumnAxis, gAxisMapping.gridRowAxis, gAxisMapping.gridHeightAxis};
  for (int k : axes) {
    double v = p[k] + gWorkOrigin[k];
    if (k == gAxisMapping.gridHeightAxis) v -= heightShift;
    TakeRange(v, max[k], min[k]);
  }
}

// The extents of the current block into one max/min pair.
void TakeBlockExtents(double max[3], double min[3]) {
  const NcBlock& b = gNcBlock;
  const double shift = gCurrentTool.shift;
  if (b.motion == MOTION_RAPID || b.motion == MOTION_LINEAR) {
    TakeExtentPoint(b.end, shift, max, min);
  } else if (IsArc(b.motion) && b.arcLength > 0.0) {
    double low[3], high[3];
    ComputeArcExtents(gPlaneAxes.first, gPlaneAxes.second, gPlaneAxes.normal, b.motion, b.start, b.end, b.arcCentre,
                      b.startRadius, b.arcAngle, low, high);
    TakeExtentPoint(low, shift, max, min);
    TakeExtentPoint(high, shift, max, min);
  } else if (b.motion == MOTION_NURBS) {
    // Control points are program words: the length offset in force goes on
    // them as the transforms put it on a move's end.
    const NurbsCurve& c = gNurbs;
    const double heightShift = gNcModal.lengthComp ? shift - gNcModal.lengthOffset : shift;
    const std::size_t count = std::min({static_cast<std::size_t>(std::max(c.pointCount, 0)), c.x.size(), c.y.size(),
                                        c.z.size()});
    for (std::size_t i = 0; i < count; ++i) {
      const double p[3] = {c.x[i], c.y[i], c.z[i]};
      TakeExtentPoint(p, heightShift, max, min);
    }
  }
}

double StraightLength() {
  double v[3];
  SubtractVectors(gNcBlock.start, gNcBlock.end, v);
  return ComputeVectorLength(v);
}

void CountToolChange() {
  NcRunStatistics& s = S();
  // The motion still being merged belongs to the tool that made it.
  FlushPendingMove();
  s.g00Time += gMachine.toolChangeTime;
  s.rapidTime += gMachine.toolChangeTime;
  // A use that has no time yet is taken over by the next tool; the last use
  // the sums hold takes every later tool.
  if (s.useTime[CurrentToolUse()] > 0.0 && s.useCount < NC_STATS_MAX_USES) s.useCount += 1;
}

bool IsDefinedPot(int pot) {
  return IsToolPot(pot) && pot < static_cast<int>(gToolTable.tools.size()) && gToolTable.tools[pot].defined;
}

void ChangeToPot(int pot) {
  gCurrentToolNo = pot;
  SelectTool(pot, 0, gStockGrid.pitch);
}

void TakeToolChange() {
  NcBlock& b = gNcBlock;
  const int requested = b.toolChange;
  const bool defined = IsDefinedPot(requested);
  const bool taken = (gMachine.atcType == ATC_TYPE_WAIT2 && b.mCode == 6 && b.tWord != 0) ||
                     gMachine.atcType == ATC_TYPE_DIRECT || b.mCode == 6 || gReaderPluginIndex >= 0;
  // The section goes on with the tool in the spindle, which the alarm names.
  if (taken && !defined) NoteMissingTool(requested);
  if (gMachine.atcType == ATC_TYPE_WAIT2 && b.mCode == 6 && b.tWord != 0) {
    if (defined) {
      ChangeToPot(gNextToolNo);
      if (CheckData()) CountToolChange();
      gNextToolNo = requested;
    }
  } else if (gMachine.atcType == ATC_TYPE_DIRECT || b.mCode == 6 || gReaderPluginIndex >= 0) {
    if (defined) {
      gNextToolNo = requested;
      ChangeToPot(requested);
      if (CheckData()) CountToolChange();
    }
    b.toolChange = 0;
  } else if (defined && requested != gNextToolNo) {
    gNextToolNo = requested;
  }
  if (CheckData()) S().useTool[CurrentToolUse()] = gCurrentToolNo;
}

// The statistics of a feed block's feed.
void TakeFeed() {
  NcRunStatistics& s = S();
  const double f = gNcBlock.feed;
  if (f <= 0.0) return;
  TakeRange(f, s.maxFeed, s.minFeed);
  if (f < gDefineSettings.rapidFeedrate) s.maxCutFeed = std::max(s.maxCutFeed, f);
}

// Check Data statistics of the current block. Returns 1 when the block's
// extents count, 0 for a dwell and for a straight move that goes nowhere.
int CountBlockStatistics() {
  NcRunStatistics& s = S();
  NcBlock& b = gNcBlock;
  const NcModalState& m = gNcModal;
  const int use = CurrentToolUse();
  if (m.dwellBlock) {
    FlushPendingMove();
    if (b.motion == MOTION_RAPID) {
      s.g00Time += m.cycleP;
      s.rapidTime += m.cycleP;
    } else {
      s.moveTime += m.cycleP;
      s.feedTime += m.cycleP;
    }
    s.useTime[use] += m.cycleP;
    return 0;
  }
  if (m.dNumber > 0 && m.dNumber < NC_USED_OFFSET_NUMBERS) s.dUsed[m.dNumber] = 1;
  if (m.hNumber > 0 && m.hNumber < NC_USED_OFFSET_NUMBERS) s.hUsed[m.hNumber] = 1;
  if (b.tWord > 0 && b.tWord < static_cast<int>(gToolTable.usedFlags.size())) gToolTable.usedFlags[b.tWord] = 1;

  static const double kNoDirection[3] = {0.0, 0.0, 0.0};
  if (b.motion == MOTION_RAPID) {
    FlushPendingMove();
    SubtractVectors(b.start, b.end, b.moveVector);
    const double L = ComputeVectorLength(b.moveVector);
    if (L == 0.0) return 0;
    s.g00Length += L;
    s.rapidLength += L;
    const int a = DominantMoveAxis(b.moveVector);
    const double t = ComputeMoveTime(std::fabs(b.moveVector[a]), 0.0, gMachine.rapid[a] / 60.0, 0.0,
                                     gMachine.rapidAcceleration[a]);
    s.g00Time += t;
    s.rapidTime += t;
    s.useTime[use] += t;
    s.useLength[use] += L;
    return 1;
  }
  if (b.motion == MOTION_LINEAR) {
    SubtractVectors(b.start, b.end, b.moveVector);
    const double L = ComputeVectorLength(b.moveVector);
    if (L <= 0.0) return 0;
    double direction[3];
    SubtractVectors(b.end, b.start, direction);
    AccumulateBlockTime(L, direction, direction);
    TakeFeed();
    if (IsDwellCycle(m.cycleCode) && b.end[2] < b.start[2]) {
      s.moveTime += m.cycleP;
      s.feedTime += m.cycleP;
      s.useTime[use] += m.cycleP;
    }
    return 1;
  }
  if (IsArc(b.motion)) {
    const int n = gPlaneAxes.normal;
    const double dn = b.end[n] - b.start[n];
    b.moveVector[n] = dn;
    const double L = std::sqrt(dn * dn + b.arcLength * b.arcLength);
    // Arcs, however short, are motions of their own.
    if (L > 0.0) AccumulateBlockTime(L, kNoDirection, kNoDirection);
    TakeFeed();
    return 1;
  }
  if (b.motion == MOTION_NURBS) {
    const double L = MeasureNurbsLength();
    if (L > 0.0) AccumulateBlockTime(L, kNoDirection, kNoDirection);
    TakeFeed();
    return 1;
  }
  return 0;
}

// Whether a block moves anywhere the extents should see.
int BlockHasExtent() {
  const NcBlock& b = gNcBlock;
  if (gNcModal.dwellBlock) return 0;
  if (b.motion == MOTION_RAPID || b.motion == MOTION_LINEAR) return StraightLength() > 0.0;
  return 1;
}

void BeginSource() {
  NcReaderState& r = gNcReader;
  if (gReaderPluginIndex >= 0) {
    ApplyReaderPluginTool();
    return;
  }
  r.mainFile.reset(OpenFileStream(gNcFilePath, "rb").release());
  std::string folder;
  GetDirectoryPart(gNcFilePath, folder);
  std::snprintf(r.ncFolder, sizeof r.ncFolder, "%s", folder.size() < sizeof r.ncFolder ? folder.c_str() : "");
}

void EndSource() {
  NcReaderState& r = gNcReader;
  if (gReaderPluginIndex >= 0) {
    if (ReaderPlugin* plugin = ActiveReaderPlugin(); plugin != nullptr && plugin->close != nullptr) plugin->close();
    return;
  }
  for (int level = 1; level <= r.level && level <= NC_MAX_LEVEL; ++level) r.levelFile[level].reset();
  r.mainFile.reset();
}

}  // namespace

int CurrentToolUse() { return std::clamp(gNcStats.useCount, 1, NC_STATS_MAX_USES) - 1; }

void BeginCheckStatistics() {
  NcRunStatistics& s = S();
  for (int a = 0; a < 3; ++a) {
    s.maxAll[a] = s.maxCut[a] = NC_STATS_LOW_START;
    s.minAll[a] = s.minCut[a] = NC_STATS_HIGH_START;
  }
  if (!CheckData()) return;
  ResetMoveMerge();
  s.rapidLength = s.feedLength = s.rapidTime = s.feedTime = 0.0;
  s.g00Length = s.moveLength = s.g00Time = s.moveTime = 0.0;
  s.minFeed = NC_STATS_HIGH_START;
  s.maxCutFeed = s.maxFeed = s.maxSpindle = NC_STATS_LOW_START;
  std::memset(s.dUsed, 0, sizeof s.dUsed);
  std::memset(s.hUsed, 0, sizeof s.hUsed);
  std::fill(gToolTable.usedFlags.begin(), gToolTable.usedFlags.end(), 0);
  std::memset(s.gUsed, 0, sizeof s.gUsed);
  std::memset(s.mUsed, 0, sizeof s.mUsed);
  s.useCount = 1;
  for (int u = 0; u < NC_STATS_MAX_USES; ++u) {
    s.useTool[u] = 0;
    s.useFeedLength[u] = s.useLength[u] = s.useTime[u] = 0.0;
  }
  s.useTool[0] = gCurrentToolNo;
}

int ProcessCheckBlock() {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  NcReaderState& r = gNcReader;
  if (CheckData()) S().maxSpindle = std::max(S().maxSpindle, static_cast<double>(b.sWord));
  if (!r.programStarted || b.skip || (gController.preRead && IsBlockHeldByLookAhead())) return 1;
  if (b.toolChange != 0) TakeToolChange();
  if (b.gCode == 92 || b.gCode == 68) return 1;
  if (m.rotationMode == 2) {
    if ((b.motion == MOTION_RAPID || b.motion == MOTION_LINEAR) && !b.moveGiven) return 1;
    if (IsArc(b.motion) && b.arcLength == 0.0) return 1;
  }
  if (m.lengthCancelState == 1) {
    // A cancelled length offset: the block only takes the offset off its points.
    if (m.lastLengthOffset != 0.0) {
      const int h = gAxisMapping.gridHeightAxis;
      for (int a = 0; a < 3; ++a) {
        b.previousWords[a] = b.start[a];
        b.words[a] = b.end[a];
      }
      b.previousWords[h] += m.lastLengthOffset;
      b.words[h] += m.lastLengthOffset;
      b.start[h] += m.lastLengthOffset;
      b.end[h] += m.lastLengthOffset;
      m.lastLengthOffset = 0.0;
    }
    return 1;
  }
  if (m.lengthCancelState == 2) m.lengthCancelState = 0;
  TransformBlockPoints();
  CheckBlockPositionRange();
  if (b.motion == MOTION_NURBS) TransformNurbsControlPoints();
  if (gDefineSettings.progressBar && r.level == 0) UpdateNcProgress(0);
  for (int a = 0; a < 3; ++a) gControlPoint[a] = b.end[a];
  if (r.errorCode > 0) return 0;

  NcRunStatistics& s = S();
  if (CheckData() && CountBlockStatistics()) TakeBlockExtents(s.maxAll, s.minAll);
  if (b.motion != MOTION_RAPID && b.feed < gDefineSettings.rapidFeedrate && BlockHasExtent())
    TakeBlockExtents(s.maxCut, s.minCut);
  return 1;
}

void CheckNcData(HWND window) {
  NcReaderState& r = gNcReader;
  gCheckPassActive = 1;
  if (gController.runTypeMemory) LoadNcFileIndex();
  const int savedPot = gCurrentToolNo;
  const int savedNext = gNextToolNo;
  const int progress = gDefineSettings.progressBar;
  if (progress) {
    if (CheckData()) StartNcProgress(window, gNcFilePath, "データチェック", "Check Data");
    else StartNcProgress(window, gNcFilePath, "最大最小チェック", "Check Min-Max");
  }
  BeginCheckStatistics();
  ResetInterpreterState();
  BeginSource();
  // A file that cannot be opened gives no blocks and no start-code alarm.
  const bool haveSource = gReaderPluginIndex >= 0 || r.mainFile != nullptr;
  if (haveSource) {
    while (r.readState < NC_READ_END) {
      FetchNextNcBlock();
      if (r.errorCode > 0) break;
      if (!ProcessCheckBlock()) break;
    }
    if (!r.programStarted && r.errorCode == 0) r.errorCode = NC_ERROR_NO_START_CODE;
  }
  // The pass stopped at an NC error of the program.
  if (r.errorCode > 0) NoteProgramFault();
  EndSource();
  if (!gCurrentTool.temporary) {
    ChangeToPot(savedPot);
    gNextToolNo = savedNext;
  }
  if (CheckData()) FlushPendingMove();
  FreeNurbsBuffers();
  r.totalLines = r.lineNo;
  r.level = 0;
  if (progress) EndNcProgress();
  CloseAlarmLog();
  gCheckPassActive = 0;
}

// Numbers outside 0..199 are not kept.
void MarkUsedNcCode(char letter, int code) {
  if (code < 0 || code >= NC_USED_CODE_NUMBERS) return;
  if (letter == 'G' || letter == 'g') gNcStats.gUsed[code] = 1;
  else if (letter == 'M' || letter == 'm') gNcStats.mUsed[code] = 1;
}

void ResetCheckPassGlobals() {
  std::memset(&gNcStats, 0, sizeof gNcStats);
  NcRunStatistics& s = gNcStats;
  for (int a = 0; a < 3; ++a) {
    s.maxAll[a] = s.maxCut[a] = NC_STATS_LOW_START;
    s.minAll[a] = s.minCut[a] = NC_STATS_HIGH_START;
  }
  s.maxFeed = s.maxCutFeed = s.maxSpindle = NC_STATS_LOW_START;
  s.minFeed = NC_STATS_HIGH_START;
  s.useCount = 1;
  gCheckPassActive = 0;
  ResetMachiningTimeGlobals();
}
