#include "nc/dialect_g_codes.h"

#include <cstdio>

#include "definitions/controller_table.h"
#include "kernel/program_flags.h"

namespace {

// Why a code is refused: what it would make of the program's words.
enum Reason : int {
  REASON_NONE = 0,
  REASON_ARC,          // G02.x, G03.x: spirals, involutes, 3-D arcs
  REASON_ARC_CENTRES,  // G90.1: I, J, K absolute
  REASON_INVERSE_TIME, // G93: F is 1 / minutes per block
  REASON_THREAD,       // G33, G34: feed per revolution along a thread
  REASON_POLAR,        // G16, G12.1, G112: X is a radius, Y an angle
  REASON_CYLINDRICAL,  // G07.1, G107: a rotary axis unrolled
  REASON_HYPOTHETICAL, // G07: an axis held out of the interpolation
  REASON_CYCLE,        // G12, G13, G150 ...: moves the block does not hold
  REASON_WORK,         // G154, G110..G129, G92.1, G54.x: origins not in the tables
  REASON_TILTED,       // G68.x: a tilted working plane
  REASON_TOOL_AXIS,    // G43.4, G234, G53.1: tool centre point, tool axis control
  REASON_MEASURE,      // G31, G37: moves that end where a probe triggers
  REASON_OFFSET,       // G45..G48, G38, G43.1 ...: offsets not made
  REASON_POSITIONING,  // G60: an overshoot and return at every positioning
  REASON_MIRROR,       // G101: a mirror image by its own code
  REASON_FORM,         // another decimal form of a code the tables read
};

constexpr const char* kAnyFraction = "*";

struct Judged {
  int32_t g;
  const char* fraction;  // "" none, kAnyFraction any decimal form
  GCodeVerdict verdict;
  Reason reason;
};

constexpr Judged kNormalDialect[] = {
    {21, "", G_CODE_ACCEPTED, REASON_NONE},   // millimetre input
    {91, "1", G_CODE_ACCEPTED, REASON_NONE},  // I, J, K incremental
    {94, "", G_CODE_ACCEPTED, REASON_NONE},   // feed per minute
    {97, "", G_CODE_ACCEPTED, REASON_NONE},   // spindle speed in rpm
    // Normal direction control turns a rotary axis only.
    {40, "1", G_CODE_PASSED_OVER, REASON_NONE},
    {41, "1", G_CODE_PASSED_OVER, REASON_NONE},
    {42, "1", G_CODE_PASSED_OVER, REASON_NONE},
    {2, kAnyFraction, G_CODE_REFUSED, REASON_ARC},
    {3, kAnyFraction, G_CODE_REFUSED, REASON_ARC},
    {90, "1", G_CODE_REFUSED, REASON_ARC_CENTRES},
    {93, "", G_CODE_REFUSED, REASON_INVERSE_TIME},
    {33, "", G_CODE_REFUSED, REASON_THREAD},
    {34, "", G_CODE_REFUSED, REASON_THREAD},
    {16, "", G_CODE_REFUSED, REASON_POLAR},
    {12, "1", G_CODE_REFUSED, REASON_POLAR},
    {13, "1", G_CODE_REFUSED, REASON_POLAR},
    {112, "", G_CODE_REFUSED, REASON_POLAR},
    {113, "", G_CODE_REFUSED, REASON_POLAR},
    {7, "1", G_CODE_REFUSED, REASON_CYLINDRICAL},
    {107, "", G_CODE_REFUSED, REASON_CYLINDRICAL},
    {7, "", G_CODE_REFUSED, REASON_HYPOTHETICAL},
    {12, "", G_CODE_REFUSED, REASON_CYCLE},
    {13, "", G_CODE_REFUSED, REASON_CYCLE},
    {150, "", G_CODE_REFUSED, REASON_CYCLE},
    {174, "", G_CODE_REFUSED, REASON_CYCLE},
    {184, "", G_CODE_REFUSED, REASON_CYCLE},
    {154, "", G_CODE_REFUSED, REASON_WORK},
    {92, "1", G_CODE_REFUSED, REASON_WORK},
    {54, kAnyFraction, G_CODE_REFUSED, REASON_WORK},
    {68, kAnyFraction, G_CODE_REFUSED, REASON_TILTED},
    {43, "4", G_CODE_REFUSED, REASON_TOOL_AXIS},
    {43, "5", G_CODE_REFUSED, REASON_TOOL_AXIS},
    {53, "1", G_CODE_REFUSED, REASON_TOOL_AXIS},
    {53, "6", G_CODE_REFUSED, REASON_TOOL_AXIS},
    {143, "", G_CODE_REFUSED, REASON_TOOL_AXIS},
    {234, "", G_CODE_REFUSED, REASON_TOOL_AXIS},
    {254, "", G_CODE_REFUSED, REASON_TOOL_AXIS},
    {31, "", G_CODE_REFUSED, REASON_MEASURE},
    {31, kAnyFraction, G_CODE_REFUSED, REASON_MEASURE},
    {37, "", G_CODE_REFUSED, REASON_MEASURE},
    {37, kAnyFraction, G_CODE_REFUSED, REASON_MEASURE},
    {38, "", G_CODE_REFUSED, REASON_OFFSET},
    {45, "", G_CODE_REFUSED, REASON_OFFSET},
    {46, "", G_CODE_REFUSED, REASON_OFFSET},
    {47, "", G_CODE_REFUSED, REASON_OFFSET},
    {48, "", G_CODE_REFUSED, REASON_OFFSET},
    {141, "", G_CODE_REFUSED, REASON_OFFSET},
    {43, kAnyFraction, G_CODE_REFUSED, REASON_OFFSET},
    {44, kAnyFraction, G_CODE_REFUSED, REASON_OFFSET},
    {60, "", G_CODE_REFUSED, REASON_POSITIONING},
    {101, "", G_CODE_REFUSED, REASON_MIRROR},
};

// The additional work offsets of some controls, G110 to G129.
bool IsExtraWorkOffset(int32_t g) { return g >= 110 && g <= 129; }

// The table's entry for the code: an exact one before one for any fraction.
const Judged* FindJudged(int32_t g, const std::string& fraction) {
  const Judged* anyFraction = nullptr;
  for (const Judged& j : kNormalDialect) {
    if (j.g != g) continue;
    if (fraction == j.fraction) return &j;
    if (!fraction.empty() && std::string(j.fraction) == kAnyFraction) anyFraction = &j;
  }
  return anyFraction;
}

Reason ReasonOf(int32_t g, const std::string& fraction) {
  if (fraction.empty() && IsExtraWorkOffset(g)) return REASON_WORK;
  const Judged* j = FindJudged(g, fraction);
  if (j != nullptr) return j->verdict == G_CODE_REFUSED ? j->reason : REASON_NONE;
  return fraction.empty() ? REASON_NONE : REASON_FORM;
}

std::string ReasonText(Reason reason, int32_t g) {
  const bool english = gLanguageEnglish != 0;
  switch (reason) {
    case REASON_ARC: return english ? "Arcs of this form are not supported!" : "この形式の円弧には対応していません!";
    case REASON_ARC_CENTRES:
      return english ? "Absolute arc centres are not supported!" : "円弧中心のアブソリュート指令には対応していません!";
    case REASON_INVERSE_TIME:
      return english ? "Inverse time feed is not supported!" : "時間の逆数による送り指令には対応していません!";
    case REASON_THREAD: return english ? "Thread cutting is not supported!" : "ねじ切りには対応していません!";
    case REASON_POLAR: return english ? "Polar coordinates are not supported!" : "極座標指令には対応していません!";
    case REASON_CYLINDRICAL:
      return english ? "Cylindrical interpolation is not supported!" : "円筒補間には対応していません!";
    case REASON_HYPOTHETICAL:
      return english ? "Hypothetical axis interpolation is not supported!" : "仮想軸補間には対応していません!";
    case REASON_CYCLE: return english ? "This machining cycle is not supported!" : "この加工サイクルには対応していません!";
    case REASON_WORK:
      return english ? "This work coordinate system is not supported!" : "この座標系指令には対応していません!";
    case REASON_TILTED: return english ? "Tilted working planes are not supported!" : "傾斜面加工指令には対応していません!";
    case REASON_TOOL_AXIS:
      return english ? "Tool centre point and tool axis control are not supported!"
                     : "工具先端点制御・工具軸方向制御には対応していません!";
    case REASON_MEASURE:
      return english ? "Skip and measuring moves are not supported!" : "スキップ・計測の移動には対応していません!";
    case REASON_OFFSET: return english ? "This tool offset is not supported!" : "この工具補正には対応していません!";
    case REASON_POSITIONING:
      return english ? "Single direction positioning is not supported!" : "一方向位置決めには対応していません!";
    case REASON_MIRROR: return english ? "This mirror image is not supported!" : "このミラーイメージ指令には対応していません!";
    case REASON_FORM: {
      char text[96];
      std::snprintf(text, sizeof text, english ? "This form of G%02d is not supported!" : "この形式のG%02dには対応していません!",
                    g);
      return text;
    }
    default: return english ? "This G code is not supported!" : "このGコードには対応していません!";
  }
}

}  // namespace

GCodeVerdict JudgePassedOverGCode(int32_t g, const std::string& fraction, bool readByTable) {
  if (gController.dialect != DIALECT_STANDARD) return G_CODE_PASSED_OVER;
  if (fraction.empty() && IsExtraWorkOffset(g)) return G_CODE_REFUSED;
  if (const Judged* j = FindJudged(g, fraction)) return j->verdict;
  return !fraction.empty() && readByTable ? G_CODE_REFUSED : G_CODE_PASSED_OVER;
}

std::string GCodeName(int32_t g, const std::string& fraction) {
  char name[48];
  std::snprintf(name, sizeof name, "G%02d", g);
  return fraction.empty() ? std::string(name) : std::string(name) + "." + fraction;
}

std::string RefusedGCodeMessage(const std::string& name) {
  int g = 0;
  int consumed = 0;
  std::string fraction;
  if (std::sscanf(name.c_str(), "G%d%n", &g, &consumed) == 1 && name[static_cast<std::size_t>(consumed)] == '.')
    fraction = name.substr(static_cast<std::size_t>(consumed) + 1);
  return name + " - " + ReasonText(ReasonOf(g, fraction), g);
}
