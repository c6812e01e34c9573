// The tool table reader (.TTL), its derived values and the choice of the
// initial tool. The arbor files are read in arbor_file.cpp.
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "definitions/definition_files.h"
#include "definitions/file_helpers.h"
#include "definitions/line_grammar.h"
#include "definitions/plugin_tool_records.h"
#include "definitions/settings.h"
#include "definitions/settings_requests.h"
#include "definitions/tool_table_items.h"
#include "definitions/tool_view_services.h"
#include "kernel/current_tool.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/program_flags.h"
#include "kernel/stock_grid.h"
#include "nc/notify_services.h"
#include "platform/os/text_file.h"

ToolTable gToolTable;
int gCurrentToolNo = 1;
int gNextToolNo = 1;

void ResetToolTableGlobals() {
  gToolTable = ToolTable{};
  gCurrentToolNo = 1;
  gNextToolNo = 1;
}

namespace {

// Beyond this the table is refused as an allocation failure: a mistyped
// MAX MAGAZINE must not take the machine's memory.
constexpr uint64_t kMaxToolTableBytes = uint64_t{1} << 30;

// The terms must match the arrays that SizeToolArrays fills; a new per-pot array needs its size
// added here, or the limit is reckoned too low.
uint64_t BytesPerPot() {
  return sizeof(uint8_t) + sizeof(ToolRecord) + sizeof(ToolLengthRecord) + sizeof(ArborRecord) +
         sizeof(OptFeedTable) + sizeof(ToolLimitRecord) + sizeof(float) + sizeof(int);
}

// The highest pot number whose table stays within kMaxToolTableBytes; a larger
// MAX MAGAZINE is refused before any arithmetic can overflow on it.
int64_t LargestMagazine() { return static_cast<int64_t>(kMaxToolTableBytes / BytesPerPot()) - 1; }

// Either all arrays get potCount elements or the call fails. potCount is set last, so IsToolPot
// accepts no pot of a half-built table.
bool SizeToolArrays(int potCount) {
  if (static_cast<uint64_t>(potCount) * BytesPerPot() > kMaxToolTableBytes) return false;
  ToolTable& t = gToolTable;
  try {
    t.usedFlags.assign(potCount, 0);
    t.tools.assign(potCount, ToolRecord{});
    t.lengths.assign(potCount, ToolLengthRecord{});
    t.arbors.assign(potCount, ArborRecord{});
    t.optFeeds.assign(potCount, OptFeedTable{});
    t.limits.assign(potCount, ToolLimitRecord{});
    t.shifts.assign(potCount, 0.0f);
    t.pens.assign(potCount, 0);
  } catch (const std::bad_alloc&) {
    FreeToolArrays();
    return false;
  } catch (const std::length_error&) {
    FreeToolArrays();
    return false;
  }
  t.potCount = potCount;
  return true;
}

}  // namespace

int AllocToolArrays() {
  ToolTable& t = gToolTable;
  if (t.maxMagazine < 1) t.maxMagazine = kDefaultMaxMagazine;
  t.magazineRefused = 0;
  if (t.maxMagazine <= LargestMagazine()) {
    // The extra element is pot 0. A magazine of 200 gives 201 pots, and one of 5 still gives 12.
    const int wanted = (t.maxMagazine > kMinToolPots ? t.maxMagazine : kMinToolPots) + 1;
    if (SizeToolArrays(wanted)) return 1;
  }
  NotifyFailure(nullptr, "Memory over!", "MAX MAGAZINE", MB_OK | MB_ICONSTOP);
  t.magazineRefused = 1;
  // The magazine shrinks to what the tool strip shows rather than leaving no table.
  t.maxMagazine = kMinToolPots;
  if (SizeToolArrays(kMinToolPots + 1)) return 1;
  // With a magazine of 0, IsMagazinePotNumber refuses every number.
  t.maxMagazine = 0;
  return 0;
}

void FreeToolArrays() {
  ToolTable& t = gToolTable;
  t.usedFlags = {};
  t.tools = {};
  t.lengths = {};
  t.arbors = {};
  t.optFeeds = {};
  t.limits = {};
  t.shifts = {};
  t.pens = {};
  t.potCount = 0;
}

bool IsToolPot(int pot) { return pot >= 0 && pot < gToolTable.potCount; }

// Keeps the top diameter of the tapered flank between two limits. The lower one is the diameter
// where the corner arc runs into the flank, the upper one the diameter the flank reaches at height
// L. With d 10, r 0, a 0, b 45 and L 20 they are 10 and 50, so 60 becomes 50 and 5 becomes 10. The
// upper limit is applied last and wins if the two cross.
void ClampTaperTopDiameter(float d, float r, float a, float b, float L, float& taperTopDiameter) {
  constexpr double kDeg = 3.14159265358979323846 / 180.0;
  // The tangent of a rounded 45 degrees comes out just beside 1, so that angle gets the exact
  // value.
  const double tanA = a == 45.0f ? 1.0 : std::tan(a * kDeg);
  const double tanB = b == 45.0f ? 1.0 : std::tan(b * kDeg);
  const double lower = d + 2.0 * r * std::sin(b * kDeg) / std::tan((45.0 + (a + b) / 2.0) * kDeg);
  const double upper = 2.0 * (d / 2.0 + tanB * (L - (d / 2.0) * tanA));
  double v = taperTopDiameter;
  if (v < lower) v = lower;
  if (v > upper) v = upper;
  taperTopDiameter = static_cast<float>(v);
}

// Distance from the axis to the start of the corner arc. c is the width of the arc up to height f:
// with r 5 and f 2 it is sqrt(25 - 9) = 4, so d 30 gives 15 - 5 - 4 = 6. From f = r upwards the
// arc has its full width r.
double ComputeRadiusMillOffset(double d, double r, double f) {
  double c = r;
  if (f < r) {
    // A negative f makes s negative; it is taken as 0 to keep the square root defined.
    const double s = r * r - (r - f) * (r - f);
    c = std::sqrt(s > 0 ? s : 0);
  }
  return d / 2 - r - c;
}

// The circle area is pi * d * d / 4 and the percentage divides by 100, hence 400. For d 10, 50
// percent becomes about 39.27.
void PercentOfToolArea(float& value, float d) {
  value = static_cast<float>(value * 3.14159265358979323846 * d * d / 400.0);
}

// Tells whether the percent sign belongs to the value just read: "%,30" gives 1 and ",30%" gives
// 0. Without a comma the result is 0, so the last value of a list needs its own test.
int HasPercentBeforeComma(const char* text) {
  const char* percent = std::strchr(text, '%');
  const char* comma = std::strchr(text, ',');
  return percent && comma && percent < comma ? 1 : 0;
}

namespace {

// Length and feed values stay behind; the kind and the present flags say that they do not count.
void ClearPot(int pot) {
  ToolTable& t = gToolTable;
  t.tools[pot] = ToolRecord{};
  t.lengths[pot].kind = LENGTH_KIND_NONE;
  ArborRecord& a = t.arbors[pot];
  a.defined = 0;
  a.stepCount = 0;
  std::memset(a.diameters, 0, sizeof a.diameters);
  std::memset(a.heights, 0, sizeof a.heights);
  t.limits[pot] = ToolLimitRecord{};
  t.shifts[pot] = 0;
  t.pens[pot] = 0;
  for (int& p : t.optFeeds[pot].present) p = 0;
}

// Applies TOOL BASE POINT: programmed positions refer to that point of the tool.
void ApplyToolBasePoint() {
  ToolTable& t = gToolTable;
  const int mode = gDefineSettings.toolBasePoint;
  if (mode == TOOL_BASE_BOTTOM) return;
  for (int pot = 0; pot < t.potCount; ++pot) {
    switch (mode) {
      case TOOL_BASE_BALL_CENTER:
        if (t.tools[pot].type == TOOL_BALL || t.tools[pot].type == TOOL_TAPER_BALL)
          t.shifts[pot] += t.tools[pot].cornerRadius;
        break;
      case TOOL_BASE_F_CENTER:
        // An undefined pot selects nothing; its shift stays 0.
        if (!t.tools[pot].defined) break;
        // Called for the profile it leaves in gToolProfile, with pitch 0 so that no clearance
        // enters the height. It also replaces gCurrentTool, so ReadToolTable has to select the
        // starting tool after this loop.
        SelectTool(pot, 1, 0);
        t.shifts[pot] += static_cast<float>(gToolProfile.cornerCentreHeight);
        break;
      case TOOL_BASE_LENGTH_TOP:
        t.shifts[pot] += t.lengths[pot].projectionLength;
        break;
      case TOOL_BASE_ARBOR_TOP:
        if (!t.tools[pot].defined) break;
        SelectTool(pot, 1, 0);
        t.shifts[pot] += static_cast<float>(gToolProfile.arborTopHeight);
        break;
      default:
        break;
    }
  }
}

// A pot the magazine holds and the arrays have room for.
bool IsMagazinePotNumber(long n) { return n >= 1 && n <= gToolTable.maxMagazine && n < gToolTable.potCount; }

}  // namespace

void ReadToolTable() {
  ToolTable& t = gToolTable;
  if (t.potCount == 0 && !AllocToolArrays()) return;
  // Cleared before the file is opened, so a missing file leaves an empty table and not the
  // previous tools.
  for (int pot = 0; pot < t.potCount; ++pot) ClearPot(pot);

  DefinitionFile& ttl = gDefinitionFiles[DEF_FILE_TTL];
  gDefinitionFiles[DEF_FILE_ATL].status = DEF_FILE_STATUS_NONE;
  gContact.toolNo = -1;
  t.highestPot = kMinToolPots;
  gCurrentToolNo = gNextToolNo = 1;

  StampDefinitionFile(ttl);
  FileStream file = OpenDefinitionFile(ttl.path);
  if (!file) {
    ttl.status = DEF_FILE_STATUS_NOT_FOUND;
    return;
  }
  ttl.status = DEF_FILE_STATUS_LOADED;
  t.defaultArbor.defined = 0;

  char line[LINE_BUFFER_SIZE];
  int pot = -1;  // no MAGAZINE line yet
  while (ReadLinePiece(file.get(), line, sizeof line)) {
    if (line[0] == 'I') {
      int cursor = 1;
      float n = 0;
      // The range is tested on the float before the cast, because converting a float that does not
      // fit is undefined. A fraction is cut off: 3.7 selects pot 3.
      ReadFloat(cursor, line, n);
      // A pot outside the magazine would index past the table.
      if (n >= 1 && n < static_cast<float>(t.potCount) && IsMagazinePotNumber(static_cast<long>(n)))
        gCurrentToolNo = gNextToolNo = static_cast<int>(n);
      continue;
    }
    if (line[0] == '#') continue;
    // Arbor lines set the default only before the first MAGAZINE line; after it they belong to the
    // current pot.
    if (pot < 0 && ReadDefaultArborLine(line)) continue;
    if (MatchKeyword(line, kMagazineKeyword)) {
      const long n = std::strtol(line + 8, nullptr, 10);
      // A number outside the magazine ends the whole read. Pots read so far stay, and later lines
      // are not looked at.
      if (!IsMagazinePotNumber(n)) break;
      pot = static_cast<int>(n);
      if (pot > t.highestPot) t.highestPot = pot;
      t.tools[pot].defined = 1;
      t.lengths[pot].kind = LENGTH_KIND_NONE;
      if (t.defaultArbor.defined)
        t.arbors[pot] = t.defaultArbor;
      else
        t.arbors[pot].defined = 0;
      t.shifts[pot] = 0;
      t.pens[pot] = 0;
      for (int& p : t.optFeeds[pot].present) p = 0;
      // Starting at column 10 may land inside a longer pot number; ReadToolItems then moves on to
      // the next letter.
      ReadToolItems(pot, line, 10);
      continue;
    }
    if (pot >= 0) ReadToolItems(pot, line, 0);
  }
  file.reset();

  // An arbor takes effect only together with a length item; kegaki tools have neither.
  for (int p = 0; p < t.potCount; ++p) {
    // The shape item may follow the length item, so the length is dropped here, once all lines are
    // read. This must precede the next test, which then drops the arbor too.
    if (t.tools[p].type == TOOL_KEGAKI) t.lengths[p].kind = LENGTH_KIND_NONE;
    if (t.lengths[p].kind == LENGTH_KIND_NONE) t.arbors[p].defined = 0;
  }

  if (!gBatchMode) PrepareToolFigureBuffers();
  ApplyToolBasePoint();
  if (gInitialTool > 0 && IsMagazinePotNumber(gInitialTool)) gCurrentToolNo = gNextToolNo = gInitialTool;
  SelectTool(gCurrentToolNo, 1, 0);
  // This call comes last so that the profile with clearance stays in force; the one before it
  // refreshed the display with the plain profile.
  SelectTool(gCurrentToolNo, 0, gStockGrid.pitch);
  ResetToolDisplayScale();
  gNcComToolState.fileToolDefined = 0;
}
