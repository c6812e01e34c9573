// The tool table: every tool the NC programs can call, by pot number, with its
// cutting shape, length and shank, arbor, optimised-feed tables, load limits,
// length shift and display pen. Pot 0 holds a tool that a plug-in or the NC data
// defines; pots 1..maxMagazine are the magazine.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/tool_records.h"

enum LimitKind : int {
  LIMIT_KIND_NONE = 0,
  LIMIT_KIND_LIMIT = 1,
  LIMIT_KIND_LIMITS = 2,
  LIMIT_KIND_LIMIT_P = 11,
  LIMIT_KIND_LIMITS_P = 12,
};

// The tool strip of the tool display shows pots 1..11, so the table always has them.
constexpr int kMinToolPots = 11;
constexpr int kDefaultMaxMagazine = 200;
// A value a plug-in leaves in pot 0's shift when it gives none.
constexpr float kNoShiftMarker = -0.0123f;

struct ToolLimitRecord {
  int kind = LIMIT_KIND_NONE;
  float values[4] = {};
};

struct ToolTable {
  int maxMagazine = kDefaultMaxMagazine;  // highest pot number a MAGAZINE line may name
  int potCount = 0;                       // pots the arrays hold: max(maxMagazine, 11) + 1
  std::vector<uint8_t> usedFlags;
  std::vector<ToolRecord> tools;
  std::vector<ToolLengthRecord> lengths;
  std::vector<ArborRecord> arbors;
  std::vector<OptFeedTable> optFeeds;
  std::vector<ToolLimitRecord> limits;
  std::vector<float> shifts;
  std::vector<int> pens;
  ArborRecord defaultArbor;
  int highestPot = kMinToolPots;
  // MAX MAGAZINE could not be had: the table holds the smallest magazine (or
  // none), not the one the settings ask for.
  int magazineRefused = 0;
};

extern ToolTable gToolTable;
extern int gCurrentToolNo;  // pot in the spindle
extern int gNextToolNo;     // pot called by the last T word, waiting for the change

// Restores the start values (arrays freed, maxMagazine 200, tools 1).
void ResetToolTableGlobals();

// Sizes every per-pot array for max(maxMagazine, 11) + 1 pots. When that is
// more than memory or the table's limit allows: "Memory over!", then the
// smallest table, with magazineRefused set. Returns 1, or 0 when even the
// smallest table cannot be had.
int AllocToolArrays();
void FreeToolArrays();
// 1 when pot is a pot of the allocated table.
bool IsToolPot(int pot);

// Reads the tool table named by the TTL entry of gDefinitionFiles.
void ReadToolTable();
// Reads the first arbor line of an arbor file into arbor. A name without a
// folder is completed with the tool table's folder (path is rewritten in place).
void ReadArborFile(std::string& path, ArborRecord& arbor);

void ClampTaperTopDiameter(float d, float r, float a, float b, float L, float& taperTopDiameter);
double ComputeRadiusMillOffset(double d, double r, double f);
void PercentOfToolArea(float& value, float d);
int HasPercentBeforeComma(const char* text);
