// Writing one pending block of the optimised NC program: its words in the
// controller's number format, escape moves and own-feed blocks.
#include <cmath>
#include <cstdlib>

#include "definitions/control_point.h"
#include "definitions/controller_table.h"
#include "definitions/settings.h"
#include "kernel/current_tool.h"
#include "kernel/height_queries.h"
#include "kernel/stock_grid.h"
#include "kernel/vector_math.h"
#include "nc/nc_state.h"
#include "nc/opt_nc_writer.h"
#include "platform/os/c_locale_numbers.h"

namespace {

OptNcWriter& W() { return gOptNcWriter; }

int32_t Increments(double position) { return RoundToInt(OptNcUnit() * position); }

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

// One axis word of the position; unless forced, only when it differs from the
// last word written. 1 when written.
int WriteAxisWord(int axis, double position, bool force) {
  static const char* const kLetters[3] = {"X", "Y", "Z"};
  const int32_t v = Increments(position);
  if (!force && v == W().lastWords[axis]) return 0;
  W().lastWords[axis] = v;
  WriteOptNcWord(kLetters[axis], axis == 0 ? static_cast<int64_t>(v) * OptNcXFactor() : v);
  return 1;
}

int WritePointWords(const double* point, bool x, bool y, bool z) {
  int written = 0;
  if (x) written |= WriteAxisWord(0, point[0], false);
  if (y) written |= WriteAxisWord(1, point[1], false);
  if (z) written |= WriteAxisWord(2, point[2], false);
  return written;
}

void WriteFeedWord() {
  if (W().pendingFeed == W().lastFeedWritten) return;
  PutOptNcText(CFormatString("F%ld", static_cast<long>(W().pendingFeed)));
  W().lastFeedWritten = W().pendingFeed;
}

// The escape height over the highest stock under the chain, as a program Z in
// increments; false when no stock lies under it and no lift is needed.
bool EscapeHeight(int32_t* z) {
  OptNcWriter& w = W();
  if (w.pendingStart[0] == w.pendingEnd[0] && w.pendingStart[1] == w.pendingEnd[1]) {
    *z = Increments(w.pendingStart[2]);
    return true;
  }
  const double highest = FindMaxStockHeightAlongSegment(w.pendingStart, w.pendingEnd);
  if (highest == STOCK_HEIGHT_NONE) return false;
  // The query answers in the grid frame: back to the program frame of the Z words.
  const double programZ = highest - gWorkOrigin[2] + gCurrentTool.shift + gOptimizeSettings.escapeHeight;
  *z = Increments(programZ);
  return true;
}

// Closes a line that holds only a motion word, so the next block starts afresh.
void EndLine(bool& open, int written) {
  if (written) {
    PutOptNcText("\n");
    open = false;
  }
}

void WriteMotionG00(bool& open) {
  if (W().lastMotionWritten == MOTION_RAPID) return;
  PutOptNcText("G00");
  open = true;
}

void EmitEscapeFlush(const double* end) {
  OptNcWriter& w = W();
  bool open = false;
  WriteMotionG00(open);
  w.lastKindWritten = w.pendingKind;
  w.lastOptWritten = OPT_TREAT_ESCAPE;
  w.lastMotionWritten = MOTION_RAPID;
  w.lastLineWritten = w.pendingLine;
  for (int a = 0; a < 3; ++a) w.pendingEnd[a] = end[a];
  EndLine(open, WritePointWords(w.pendingEnd, false, false, true));
  EndLine(open, WritePointWords(w.pendingEnd, true, true, false));
  if (open) PutOptNcText("\n");
  for (int a = 0; a < 3; ++a) w.pendingStart[a] = w.pendingEnd[a];
}

void EmitEscapeRunning() {
  OptNcWriter& w = W();
  const bool moved = std::fabs(w.pendingStart[0] - w.pendingEnd[0]) > w.escapeWidth ||
                     std::fabs(w.pendingStart[1] - w.pendingEnd[1]) > w.escapeWidth;
  // A short stretch of the line still running waits for more: the next block is
  // written from the old start.
  if (w.pendingLine == gNcReader.lineNo && w.pendingLine == w.lastLineWritten && !moved) return;
  bool open = false;
  WriteMotionG00(open);
  w.lastKindWritten = w.pendingKind;
  w.lastOptWritten = OPT_TREAT_ESCAPE;
  w.lastMotionWritten = w.pendingMotion;
  w.lastLineWritten = w.pendingLine;
  const double lastZ = static_cast<double>(w.lastWords[2]) / OptNcUnit() + gWorkOrigin[2] - gCurrentTool.shift;
  int32_t escapeZ = 0;
  if (lastZ <= gStockGrid.topZ && EscapeHeight(&escapeZ)) {
    w.lastWords[2] = escapeZ;
    WriteOptNcWord("Z", escapeZ);
    EndLine(open, 1);
  }
  EndLine(open, WritePointWords(w.pendingEnd, true, true, false));
  EndLine(open, WritePointWords(w.pendingEnd, false, false, true));
  if (open) PutOptNcText("\n");
  w.lastMotionWritten = w.lastKindWritten = w.lastOptWritten = 0;
  for (int a = 0; a < 3; ++a) w.pendingStart[a] = w.pendingEnd[a];
}

void EmitOwnFeed() {
  OptNcWriter& w = W();
  const OptimizeSettings& o = gOptimizeSettings;
  const bool otherKindEscaped = (w.pendingKind == 1 && o.optAircut == 1) || (w.pendingKind == 0 && o.optCut == 2);
  if (w.lastMotionWritten == MOTION_RAPID && otherKindEscaped &&
      WritePointWords(w.pendingStart, true, true, false)) {
    // Back from an escape: over the start, down at rapid to 2 mm above it, then feed.
    PutOptNcText("\n");
    if (Increments(w.pendingStart[2]) != w.lastWords[2]) {
      WriteAxisWord(2, w.pendingStart[2] + 2.0, false);
      PutOptNcText("\nG01");
      WriteAxisWord(2, w.pendingStart[2], false);
      WriteFeedWord();
      PutOptNcText("\n");
      w.lastMotionWritten = w.lastKindWritten = w.lastOptWritten = 1;
    }
  }
  const int motion = w.pendingMotion == MOTION_RAPID ? MOTION_LINEAR : w.pendingMotion;
  if (w.pendingOpt != w.lastOptWritten || w.pendingMotion != w.lastMotionWritten ||
      w.pendingFeed != w.lastFeedWritten) {
    w.lastKindWritten = w.pendingKind;
    w.lastOptWritten = w.pendingOpt;
    if (IsArc(motion) && std::abs(w.pendingPlane) != std::abs(w.lastPlaneWritten)) {
      PutOptNcText(CFormatString("G%d", std::abs(w.pendingPlane)));
      w.lastPlaneWritten = w.pendingPlane;
    }
    if (motion != w.lastMotionWritten) PutOptNcText(CFormatString("G%02d", motion));
    w.lastMotionWritten = motion;
    w.lastLineWritten = w.pendingLine;
  }
  WritePointWords(w.pendingEnd, true, true, true);
  if (IsArc(motion)) WriteOptNcArcCenterWords();
  WriteFeedWord();
  PutOptNcText("\n");
  for (int a = 0; a < 3; ++a) w.pendingStart[a] = w.pendingEnd[a];
}

}  // namespace

void WriteOptNcWord(const char* prefix, int64_t value) {
  const int dp = gController.decimalPoint;
  if (dp == DECIMAL_POINT_YES || dp == DECIMAL_POINT_NORMAL) {
    PutOptNcText(DecimalWord(prefix, value, OptNcUnit()));
  } else {
    PutOptNcText(CFormatString("%s%lld", prefix, static_cast<long long>(value)));
  }
}

int WriteOptNcAxisWords(int x, int y, int z) { return WritePointWords(W().pendingEnd, x, y, z); }

void WriteOptNcArcCenterWords() {
  static const char* const kLetters[3] = {"I", "J", "K"};
  int axes[2] = {0, 1};
  switch (std::abs(W().pendingPlane)) {
    case 18: axes[0] = 2, axes[1] = 0; break;
    case 19: axes[0] = 1, axes[1] = 2; break;
    default: break;
  }
  for (int a : axes) {
    const int32_t v = Increments(W().pendingCentre[a] - W().pendingStart[a]);
    if (v != 0) WriteOptNcWord(kLetters[a], v);
  }
}

void EmitOptNcBlock(int mode) {
  OptNcWriter& w = W();
  if (w.pendingOpt == OPT_TREAT_NONE) {
    for (int a = 0; a < 3; ++a) w.pendingStart[a] = w.pendingEnd[a];
    return;
  }
  if (w.pendingOpt == OPT_TREAT_ESCAPE) {
    if (mode == OPT_EMIT_FLUSH) EmitEscapeFlush(gControlPoint.data());
    else EmitEscapeRunning();
    return;
  }
  EmitOwnFeed();
}

// Before a G92 the pending block is written in the frame its steps were cut in:
// its own end, not the control point the G92 has already moved.
void EmitOptNcBlockBeforeFrameChange() {
  OptNcWriter& w = W();
  if (w.pendingOpt == OPT_TREAT_ESCAPE) {
    const double end[3] = {w.pendingEnd[0], w.pendingEnd[1], w.pendingEnd[2]};
    EmitEscapeFlush(end);
  } else {
    EmitOptNcBlock(OPT_EMIT_RUNNING);
  }
}
