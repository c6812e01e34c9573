// Writing one pending block of the optimised NC program: its words in the
// controller's number format, escape moves and own-feed blocks.
//
// Every rapid the writer makes keeps clear of the stock: it traverses at
// ESCAPE-HEIGHT above the highest stock within the tool's radius and
// ESCAPE-HEIGHT more of its path (a real block is rarely its nominal size),
// never lower than the original went along the moves it stands for, and comes
// down at rapid only to that clearance over its end, or to where the original
// itself came down at rapid; the rest of the way down is fed.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "definitions/axis_mapping.h"
#include "definitions/control_point.h"
#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/reader_values.h"
#include "definitions/settings.h"
#include "kernel/current_tool.h"
#include "kernel/cut_ahead.h"
#include "kernel/cutting_profile.h"
#include "kernel/height_queries.h"
#include "kernel/stock_grid.h"
#include "kernel/vector_math.h"
#include "nc/nc_state.h"
#include "nc/opt_nc_writer.h"
#include "platform/os/c_locale_numbers.h"

namespace {

OptNcWriter& W() { return gOptNcWriter; }

constexpr double kNoClearance = -std::numeric_limits<double>::infinity();

// Digits after the point of UNIT (100 -> 2, 1000 -> 3, 10000 -> 4); 0 when UNIT
// is no power of ten.
int UnitDigits(int unit) {
  int digits = 0;
  for (long p = 1; p < unit; p *= 10) ++digits;
  long check = 1;
  for (int i = 0; i < digits; ++i) check *= 10;
  return check == unit ? digits : 0;
}

// The fewest decimals that show value / unit exactly, at least one. Formatted
// from the integers, so no binary fraction can round a digit away.
std::string DecimalWord(const char* prefix, int64_t value, int unit) {
  const int digits = UnitDigits(unit);
  if (digits == 0) return CFormatString("%s%.4f", prefix, static_cast<double>(value) / unit);
  if (value == 0) return std::string(prefix) + "0.0";
  const uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
  uint64_t fraction = magnitude % static_cast<uint64_t>(unit);
  int decimals = digits;
  while (decimals > 1 && fraction % 10 == 0) {
    fraction /= 10;
    --decimals;
  }
  return CFormatString("%s%s%llu.%0*llu", prefix, value < 0 ? "-" : "",
                       static_cast<unsigned long long>(magnitude / static_cast<uint64_t>(unit)), decimals,
                       static_cast<unsigned long long>(fraction));
}

// One axis word of the position (control-point frame); unless forced, only
// when it differs from the last word written, or when the output has not
// stated the axis yet and the program gives it. "" when not written.
std::string AxisWord(int axis, double position, bool force) {
  static const char* const kLetters[3] = {"X", "Y", "Z"};
  OptNcWriter& w = W();
  const int32_t v = OptNcIncrements(axis, position);
  if (!force && v == w.lastWords[axis] && (w.wordKnown[axis] || !w.axisCommanded[axis])) return "";
  w.lastWords[axis] = v;
  w.wordKnown[axis] = w.axisCommanded[axis] = 1;
  return OptNcWordText(kLetters[axis], axis == 0 ? static_cast<int64_t>(v) * OptNcXFactor() : v);
}

std::string PointWords(const double* point, bool x, bool y, bool z) {
  std::string words;
  if (x) words += AxisWord(0, point[0], false);
  if (y) words += AxisWord(1, point[1], false);
  if (z) words += AxisWord(2, point[2], false);
  return words;
}

std::string FeedWord(int32_t feed) {
  if (feed == W().lastFeedWritten) return "";
  W().lastFeedWritten = feed;
  return CFormatString("F%ld", static_cast<long>(feed));
}

// The highest node within reach of the segment a-b (control-point frame): the
// tool's radius and ESCAPE-HEIGHT more. STOCK_HEIGHT_NONE when none is.
double HighestStockNear(const double* a, const double* b) {
  const StockGrid& g = gStockGrid;
  if (g.state == STOCK_STATE_NONE || g.heights == nullptr || !(g.pitch > 0)) return STOCK_HEIGHT_NONE;
  DrainCutAhead();  // the heights of the positions still being cut
  const int col = gAxisMapping.gridColumnAxis, row = gAxisMapping.gridRowAxis;
  const double ax = a[col] + gWorkOrigin[col] - g.originX, ay = a[row] + gWorkOrigin[row] - g.originY;
  const double bx = b[col] + gWorkOrigin[col] - g.originX, by = b[row] + gWorkOrigin[row] - g.originY;
  const double reach = std::max(gToolProfile.cuttingRadius, gToolProfile.shankRadius) +
                       std::max(0.0, static_cast<double>(gOptimizeSettings.escapeHeight));
  const double lo[2] = {std::ceil((std::min(ax, bx) - reach) / g.pitch), std::ceil((std::min(ay, by) - reach) / g.pitch)};
  const double hi[2] = {std::floor((std::max(ax, bx) + reach) / g.pitch),
                        std::floor((std::max(ay, by) + reach) / g.pitch)};
  if (!(lo[0] <= g.maxI && hi[0] >= 0 && lo[1] <= g.maxJ && hi[1] >= 0)) return STOCK_HEIGHT_NONE;
  const int i0 = static_cast<int>(std::max(lo[0], 0.0)), i1 = static_cast<int>(std::min(hi[0], double(g.maxI)));
  const int j0 = static_cast<int>(std::max(lo[1], 0.0)), j1 = static_cast<int>(std::min(hi[1], double(g.maxJ)));
  const double dx = bx - ax, dy = by - ay, lengthSq = dx * dx + dy * dy;
  float highest = static_cast<float>(STOCK_HEIGHT_NONE);
  for (int j = j0; j <= j1; ++j) {
    const float* rowHeights = g.heights + static_cast<long>(j) * g.nx;
    const double y = j * g.pitch;
    for (int i = i0; i <= i1; ++i) {
      if (!(rowHeights[i] > highest)) continue;
      const double x = i * g.pitch;
      const double t = lengthSq > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / lengthSq, 0.0, 1.0) : 0.0;
      const double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
      if (ex * ex + ey * ey <= reach * reach) highest = rowHeights[i];
    }
  }
  return highest;
}

// The lowest control-point height at which a rapid along a-b stays
// ESCAPE-HEIGHT above the stock near it; kNoClearance when no stock is near.
double ClearanceLevel(const double* a, const double* b) {
  const double top = HighestStockNear(a, b);
  if (top == STOCK_HEIGHT_NONE) return kNoClearance;
  const int h = gAxisMapping.gridHeightAxis;
  return top - gWorkOrigin[h] + gCurrentTool.shift + gOptimizeSettings.escapeHeight;
}

// A line of rapid words, "G00" first unless the last motion written was one.
void RapidLine(const std::string& words) {
  OptNcWriter& w = W();
  if (words.empty()) return;
  PutOptNcText((w.lastMotionWritten == MOTION_RAPID ? "" : "G00") + words + "\n");
  w.lastMotionWritten = MOTION_RAPID;
}

// A positive feed no faster than the Z axis takes, for the fed rest of a way down.
int32_t ApproachFeed(int32_t feed) {
  if (feed <= 0) feed = TruncateToInt(gNcModal.modalFeed);
  if (feed <= 0) feed = TruncateToInt(gCurrentTool.optFeedStart);
  if (feed <= 0) feed = 50;
  const int32_t limit = TruncateToInt(gMachine.maxFeedrate[2]);
  return limit > 0 && feed > limit ? limit : feed;
}

// A fed line down or up the Z axis to z.
void FedZLine(double z, int32_t feed) {
  OptNcWriter& w = W();
  const std::string motion = w.lastMotionWritten == MOTION_LINEAR ? "" : "G01";
  PutOptNcText(motion + AxisWord(2, z, false) + FeedWord(ApproachFeed(feed)) + "\n");
  w.lastMotionWritten = MOTION_LINEAR;
}

// After a tool change or a change of offset the machine stands where it will:
// across first, as programs go on after one, then up or down to end, at rapid
// to its clearance (or to where the original came down at rapid), the rest fed.
struct RapidEnds;
int WriteRapidFromUnknownHeight(const double* end, const RapidEnds& ends);

// How a safe rapid leaves and reaches its ends: whether the original left the
// start at rapid (else the feed it left at), the height it came down to at
// rapid over the end, and the feed of the rest of the way down.
struct RapidEnds {
  bool departsAtRapid = true;
  int32_t departFeed = 0;
  double floor = std::numeric_limits<double>::infinity();
  int32_t approachFeed = 0;
};

// From where the output stands to end (control-point frame): up to the
// travel height (top, the clearance of the way across, end's own height), fed
// while near the stock unless the original went up at rapid, across, down at
// rapid to the clearance over end (or to where the original came down at
// rapid there, where lower), and fed the rest of the way. 1 when anything was
// written.
int WriteSafeRapid(const double* end, double top, const RapidEnds& ends) {
  OptNcWriter& w = W();
  if (!w.wordKnown[2] && w.axisCommanded[2]) return WriteRapidFromUnknownHeight(end, ends);
  const double unit = OptNcUnit();
  const double here[3] = {w.lastWords[0] / unit, w.lastWords[1] / unit, w.lastWords[2] / unit + w.pendingOffset};
  const bool across = OptNcIncrements(0, end[0]) != w.lastWords[0] || OptNcIncrements(1, end[1]) != w.lastWords[1] ||
                      (!w.wordKnown[0] && w.axisCommanded[0]) || (!w.wordKnown[1] && w.axisCommanded[1]);
  double travel = std::max({here[2], top, end[2]});
  if (across) travel = std::max(travel, ClearanceLevel(here, end));
  const int32_t fromZ = w.lastWords[2];
  if (!ends.departsAtRapid) {
    const double clear = std::min(travel, ClearanceLevel(here, here));
    if (OptNcIncrements(2, clear) > w.lastWords[2]) FedZLine(clear, ends.departFeed);
  }
  RapidLine(AxisWord(2, travel, false));
  RapidLine(PointWords(end, true, true, false));
  int written = w.lastWords[2] != fromZ || across ? 1 : 0;
  if (OptNcIncrements(2, end[2]) >= w.lastWords[2]) return written;
  const double rapidEnd = std::max(end[2], std::min(ClearanceLevel(end, end), ends.floor));
  if (OptNcIncrements(2, rapidEnd) < w.lastWords[2]) RapidLine(AxisWord(2, rapidEnd, false));
  if (OptNcIncrements(2, end[2]) < w.lastWords[2]) FedZLine(end[2], ends.approachFeed);
  return 1;
}

int WriteRapidFromUnknownHeight(const double* end, const RapidEnds& ends) {
  OptNcWriter& w = W();
  RapidLine(PointWords(end, true, true, false));
  const double rapidEnd = std::max(end[2], std::min(ClearanceLevel(end, end), ends.floor));
  RapidLine(AxisWord(2, rapidEnd, false));
  if (OptNcIncrements(2, end[2]) < w.lastWords[2]) FedZLine(end[2], ends.approachFeed);
  return 1;
}

void EmitEscape(int mode, const double* end) {
  OptNcWriter& w = W();
  if (mode == OPT_EMIT_RUNNING) {
    const bool moved = std::fabs(w.pendingStart[0] - w.pendingEnd[0]) > w.escapeWidth ||
                       std::fabs(w.pendingStart[1] - w.pendingEnd[1]) > w.escapeWidth;
    // A short stretch of the line still running waits for more: the next
    // block is written from the old start.
    if (w.pendingLine == gNcBlock.lineSerial && w.pendingLine == w.lastLineWritten && !moved) return;
  }
  w.lastLineWritten = w.pendingLine;
  RapidEnds ends;
  ends.departsAtRapid = w.chainDepartsAtRapid != 0;
  ends.departFeed = w.chainDepartFeed;
  ends.floor = w.chainRapidFloor;
  // The programmed feed of the way down it stands for, else the next block's.
  ends.approachFeed = w.chainApproachFeed > 0 ? w.chainApproachFeed : mode == OPT_EMIT_RUNNING ? w.feedUsed : 0;
  for (int a = 0; a < 3; ++a) w.pendingEnd[a] = end[a];
  WriteSafeRapid(end, w.chainTop, ends);
  w.lastKindWritten = w.pendingKind;
  w.lastOptWritten = w.lastMotionWritten == MOTION_RAPID ? OPT_TREAT_ESCAPE : OPT_TREAT_OWN_FEED;
  for (int a = 0; a < 3; ++a) w.pendingStart[a] = w.pendingEnd[a];
}

void EmitOwnFeed() {
  OptNcWriter& w = W();
  const OptimizeSettings& o = gOptimizeSettings;
  const bool otherKindEscaped = (w.pendingKind == 1 && o.optAircut == 1) || (w.pendingKind == 0 && o.optCut == 2);
  // Back from an escape: to the block's start the safe way.
  RapidEnds ends;
  ends.approachFeed = w.pendingFeed;
  if (w.lastMotionWritten == MOTION_RAPID && otherKindEscaped && WriteSafeRapid(w.pendingStart, w.pendingStart[2], ends)) {
    w.lastKindWritten = w.lastOptWritten = 1;
  }
  const int motion = w.pendingMotion == MOTION_RAPID ? MOTION_LINEAR : w.pendingMotion;
  std::string line;
  if (w.pendingOpt != w.lastOptWritten || motion != w.lastMotionWritten || w.pendingFeed != w.lastFeedWritten) {
    w.lastKindWritten = w.pendingKind;
    w.lastOptWritten = w.pendingOpt;
    if (IsArc(motion) && std::abs(w.pendingPlane) != std::abs(w.lastPlaneWritten)) {
      line += CFormatString("G%d", std::abs(w.pendingPlane));
      w.lastPlaneWritten = w.pendingPlane;
    }
    if (motion != w.lastMotionWritten) line += CFormatString("G%02d", motion);
    w.lastMotionWritten = motion;
    w.lastLineWritten = w.pendingLine;
  }
  line += PointWords(w.pendingEnd, true, true, true);
  if (IsArc(motion)) {
    PutOptNcText(line);
    line.clear();
    WriteOptNcArcCenterWords();
  }
  PutOptNcText(line + FeedWord(w.pendingFeed) + "\n");
  for (int a = 0; a < 3; ++a) w.pendingStart[a] = w.pendingEnd[a];
}

}  // namespace

int32_t OptNcIncrements(int axis, double position) {
  return RoundToInt(OptNcUnit() * (axis == 2 ? position - W().pendingOffset : position));
}

std::string OptNcWordText(const char* prefix, int64_t value) {
  const int dp = gController.decimalPoint;
  if (dp == DECIMAL_POINT_YES || dp == DECIMAL_POINT_NORMAL) return DecimalWord(prefix, value, OptNcUnit());
  return CFormatString("%s%lld", prefix, static_cast<long long>(value));
}

void WriteOptNcWord(const char* prefix, int64_t value) { PutOptNcText(OptNcWordText(prefix, value)); }

std::string OptNcFeedText(double feed) {
  if (feed == std::trunc(feed) && std::fabs(feed) < 2147483647.0) return CFormatString("%ld", static_cast<long>(feed));
  std::string text = CFormatString("%.3f", feed);
  while (text.back() == '0') text.pop_back();
  return text;
}

int WriteOptNcAxisWords(int x, int y, int z) {
  const std::string words = PointWords(W().pendingEnd, x, y, z);
  PutOptNcText(words);
  return words.empty() ? 0 : 1;
}

void WriteOptNcArcCenterWords() {
  static const char* const kLetters[3] = {"I", "J", "K"};
  int axes[2] = {0, 1};
  switch (std::abs(W().pendingPlane)) {
    case 18: axes[0] = 2, axes[1] = 0; break;
    case 19: axes[0] = 1, axes[1] = 2; break;
    default: break;
  }
  for (int a : axes) {
    const int32_t v = RoundToInt(OptNcUnit() * (W().pendingCentre[a] - W().pendingStart[a]));
    if (v != 0) WriteOptNcWord(kLetters[a], v);
  }
}

void EmitOptNcBlock(int mode) {
  OptNcWriter& w = W();
  if (w.pendingOpt == OPT_TREAT_NONE) {
    for (int a = 0; a < 3; ++a) w.pendingStart[a] = w.pendingEnd[a];
    return;
  }
  // A chain is written to its own end, in the frame its steps were cut in:
  // the words before which it is written may already have moved the control
  // point into another (a work offset, G92).
  if (w.pendingOpt == OPT_TREAT_ESCAPE) {
    const double end[3] = {w.pendingEnd[0], w.pendingEnd[1], w.pendingEnd[2]};
    EmitEscape(mode, end);
    return;
  }
  EmitOwnFeed();
}

void EmitOptNcBlockBeforeFrameChange() {
  EmitOptNcBlock(W().pendingOpt == OPT_TREAT_ESCAPE ? OPT_EMIT_FLUSH : OPT_EMIT_RUNNING);
}
