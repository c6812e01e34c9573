// The controller definition (.CTL): the dialect and units of the NC programs,
// how G-codes behave, which checks are on, when a run stops or waits, text
// replacements, the axis mapping and the offset memories. ReadControllerTable
// resets everything to its defaults and reads the file named by the CTL entry
// of gDefinitionFiles.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int DIALECT_STANDARD = 0;    // also MAZAK and SIEMENS
constexpr int DIALECT_OSP = 1;
constexpr int DIALECT_HEIDENHAIN = 11;

// decimalPoint codes
constexpr int DECIMAL_POINT_NO = 0;
constexpr int DECIMAL_POINT_YES = 1;
constexpr int DECIMAL_POINT_OTHER = 2;
constexpr int DECIMAL_POINT_NORMAL = 3;

constexpr int CONTROLLER_NAME_MAX = 511;
constexpr int CYCLE_CLEARANCE_COUNT = 20;  // G70..G89
constexpr int BLOCK_SKIP_SWITCH_COUNT = 10;
constexpr int REPLACE_PAIR_MAX = 30;
constexpr int STOP_STRING_MAX = 24;
constexpr int STOP_STRING_LENGTH_MAX = 9;   // characters
constexpr int WAIT_MCODE_MAX = 16;
constexpr int WAIT_FILE_NAME_MAX = 14;      // characters
constexpr int PRE_READ_NEW = 10;

struct ControllerSettings {
  // "start" fields: set at program start, kept by a read that does not give them
  std::string name;           // at most CONTROLLER_NAME_MAX characters (UTF-8)
  int nameLength = 0;         // its length in bytes
  float radiusTolerance = 1000000.0f;
  float smoothAngle = 2.0f;
  float g73Depth = 1.0f;
  float g83Depth = 1.0f;

  // "reset" fields: set anew by every read
  int nameTextColor[3] = {255, 0, 0};
  int nameBackColor[3] = {255, 255, 0};
  int scaleUnit = 1000;
  int angleUnit = 1000;
  int inputUnit = 1000;
  double unitTolerance = 0.0005;
  int decimalPoint = DECIMAL_POINT_NO;
  int dialect = DIALECT_STANDARD;
  int productOsp = 0;
  int productSiemens = 0;
  int productHeidenhain = 0;
  int preRead = 0;
  int onlyG40 = 1;              // OFFSET 1, RESET 2
  int returnLevel = 1;          // R point 0, initial level 1
  int checkF0 = 0;
  int codeCheck = 0;
  std::string allowedChars;     // CHECK CHAR; empty when none was given
  int allowedCharCount = 0;
  int radiusOffsetCheck = 0;
  int radiusOffsetStop = 0;
  int radiusOffsetLog = 0;      // LIST 1, OPEN 2
  int radiusOffsetPenki = 0;
  int radiusOffsetAlarmSeen = 0;
  int checkReverseArc = 0;
  int feedrateMode = 0;         // DIRECT 0, INDIRECT 1, AUTO1 2, AUTO2 3
  int offsetMemoryType = 3;     // A 1, B 2, C 3
  int g92Mode = 0;              // NORMAL 0, MOVE 1
  int g49Mode = 0;              // NORMAL 0, KEEP 1
  int g00Mode = 0;              // LINE 0, ASYNC1 1, ASYNC2 2, UNKNOWN 9
  int g00PathLine = 0;
  uint8_t blockSkipSwitches[BLOCK_SKIP_SWITCH_COUNT] = {};
  uint8_t blockSkipEnabled = 0;
  int concaveArcFeed = 1;
  double cycleClearance[CYCLE_CLEARANCE_COUNT] = {};  // index = cycle number - 70
  int cycleL0Ignore = 0;
  int cycleK0Ignore = 0;
  int scaleEffect[3] = {1, 1, 1};
  double defaultRotationAngle = 0.0;
  char eorChar = ' ';
  int dCodeAuto = 0;
  int hCodeAuto = 0;
  int runTypeMemory = 0;
  char axisHeaderTexts[3][3] = {{'\t', 'X', 0}, {'\t', 'Y', 0}, {'\t', 'Z', 0}};
};

struct ReplacePair {
  std::string from;  // at least one byte
  std::string to;    // may be empty
};

struct WaitMCode {
  int mCode = 0;
  std::string fileName;  // marker file, at most WAIT_FILE_NAME_MAX characters
};

extern ControllerSettings gController;
extern std::vector<ReplacePair> gReplaceTable;   // at most REPLACE_PAIR_MAX pairs
extern std::vector<std::string> gStopStrings;    // at most STOP_STRING_MAX texts
extern std::vector<WaitMCode> gWaitMCodes;       // at most WAIT_MCODE_MAX entries

// Resets and reads the controller definition named by gDefinitionFiles[DEF_FILE_CTL].
// Also sets gStopMode, the plane and scale defaults of the interpreter and gWorkOrigin.
void ReadControllerTable();

// One keyword of the file. A line is decided by the first keyword, in this
// test order, that it begins with (letter case ignored) and whose reader takes
// it; a reader that answers false leaves the line to the later keywords.
struct ControllerKeyword {
  const char* keyword;
  bool (*read)(const char* line);
};
// Every keyword the reader knows, in its test order (the user's reference
// lists each).
std::span<const ControllerKeyword> ControllerKeywords();

// Frees every replace pair.
void FreeReplaceTable();

// Program start: every field at its start value, tables empty.
void ResetControllerGlobals();
