// The tool table: every tool the NC programs can call, by pot number, with its
// cutting shape, length and shank, arbor, optimised-feed tables, load limits,
// length shift and display pen. Pot 0 holds a tool that a plug-in or the NC data
// defines; pots 1..maxMagazine are the magazine.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Tool shape codes.
enum ToolType : int {
  TOOL_OTHER = 0,
  TOOL_BALL = 1,
  TOOL_FLAT = 2,
  TOOL_BULL = 3,
  TOOL_TAPER_BALL = 4,
  TOOL_VERTICAL = 5,
  TOOL_OVAL = 6,
  TOOL_T_THROW = 7,  // only in plug-in argument form; never stored in the table
  TOOL_RADIUS = 9,
  TOOL_KEGAKI = 99,
};

// Kinds of a ToolLengthRecord.
enum LengthKind : int {
  LENGTH_KIND_NONE = 0,
  LENGTH_KIND_LENGTH = 1,
  LENGTH_KIND_LENGTH2 = 2,
  LENGTH_KIND_LENGTH3 = 3,
  LENGTH_KIND_LENGTH2A = 12,
  LENGTH_KIND_LENGTH3A = 13,
};

enum ArborKind : int {
  ARBOR_KIND_ARBOR = 0,
  ARBOR_KIND_ARBOR2 = 1,
  ARBOR_KIND_ARBOR3 = 2,
};

// Criterion blocks of an OptFeedTable.
enum OptFeedBlock : int {
  OPT_F_A = 0,
  OPT_F_V = 1,
  OPT_F_U = 2,
  OPT_F_D = 3,
};

enum LimitKind : int {
  LIMIT_KIND_NONE = 0,
  LIMIT_KIND_LIMIT = 1,
  LIMIT_KIND_LIMITS = 2,
  LIMIT_KIND_LIMIT_P = 11,
  LIMIT_KIND_LIMITS_P = 12,
};

constexpr int kArborMaxSteps = 10;
constexpr int kOptFeedMaxPairs = 19;
// The tool strip of the tool display shows pots 1..11, so the table always has them.
constexpr int kMinToolPots = 11;
constexpr int kDefaultMaxMagazine = 200;
// A value a plug-in leaves in pot 0's shift when it gives none.
constexpr float kNoShiftMarker = -0.0123f;

// One pot's cutting shape; lengths in mm, angles in degrees.
struct ToolRecord {
  int defined = 0;
  int type = TOOL_OTHER;
  float diameter = 0;
  float cornerRadius = 0;
  float throwValue = 0;        // plug-in tools only
  float cornerOffset = 0;      // horizontal distance of the corner centre from the axis
  float cornerHeight = 0;      // height of the corner centre above the tip
  float bottomAngle = 0;
  float bottomDiameter = 0;
  float sideAngle = 0;
  float taperTopDiameter = 0;  // 0 = none
  float edgeWidth = 0;         // vertical mills
  float throwValue2 = 0;       // plug-in tools only
  float throwValue3 = 0;       // plug-in tools only
  float fluteLength = 0;
  std::optional<std::string> name;
};

struct ToolLengthRecord {
  int kind = LENGTH_KIND_NONE;
  float projectionLength = 0;
  float neckLength = 0;
  float taperLength = 0;
  float angleA = 0;
  float angleB = 0;
  float shankDiameter = 0;
};

struct ArborRecord {
  int defined = 0;
  int kind = ARBOR_KIND_ARBOR;
  int stepCount = 0;
  float diameters[kArborMaxSteps + 1] = {};  // ARBOR3: start diameter, then each step's end
  float heights[kArborMaxSteps] = {};
  int divisions[kArborMaxSteps] = {};        // ARBOR3 only
};

struct OptFeedTable {
  int present[4] = {};
  int pairCount[4] = {};
  float values[4][kOptFeedMaxPairs + 1] = {};  // [0] the base value, [i + 1] the feed of pair i
  float amounts[4][kOptFeedMaxPairs] = {};
};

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
};

extern ToolTable gToolTable;
extern int gCurrentToolNo;  // pot in the spindle
extern int gNextToolNo;     // pot called by the last T word, waiting for the change

// Restores the start values (arrays freed, maxMagazine 200, tools 1).
void ResetToolTableGlobals();

// Sizes every per-pot array for max(maxMagazine, 11) + 1 pots. Returns 1, or 0
// after "Memory over!" when even the smallest table cannot be had.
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
