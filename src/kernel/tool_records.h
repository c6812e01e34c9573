// The records a tool is made of, as the tool table and the machine definition
// hold them and the current tool copies them: its cutting shape, length and
// shank, arbor, optimised-feed tables, and the machine head's square
// attachments.
#pragma once
#include <optional>
#include <string>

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

constexpr int kArborMaxSteps = 10;
constexpr int kOptFeedMaxPairs = 19;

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

constexpr int ATTACHMENT_STEP_MAX = 5;
constexpr int ATTACHMENT_KIND_NONE = 0;
constexpr int ATTACHMENT_KIND_SQUARE = 1;

struct AttachmentRecord {
  int kind = ATTACHMENT_KIND_NONE;
  float reserved = 0.0f;
  int stepCount = 0;
  float widths[ATTACHMENT_STEP_MAX] = {};
  float heights[ATTACHMENT_STEP_MAX] = {};
};
