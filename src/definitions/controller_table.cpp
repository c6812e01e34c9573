// Controller definition reader: resets every field, reads the .CTL file with
// the keyword grammar in its fixed test order, then derives the axis mapping,
// the working plane and the work origin.
#include "definitions/controller_table.h"

#include <cstring>

#include "definitions/axis_mapping.h"
#include "definitions/controller_lines.h"
#include "definitions/controller_services.h"
#include "definitions/definition_files.h"
#include "definitions/file_helpers.h"
#include "definitions/offset_memory.h"
#include "definitions/reader_values.h"
#include "kernel/program_flags.h"
#include "platform/os/file_system.h"
#include "platform/os/text_file.h"

ControllerSettings gController;
std::vector<ReplacePair> gReplaceTable;
std::vector<std::string> gStopStrings;
std::vector<WaitMCode> gWaitMCodes;

void FreeReplaceTable() { gReplaceTable.clear(); }

void ResetControllerGlobals() {
  gController = ControllerSettings{};
  FreeReplaceTable();
  gStopStrings.clear();
  gWaitMCodes.clear();
}

namespace {

// Every field a read sets anew; the start fields (name, radiusTolerance,
// smoothAngle, the G73/G83 depths) and the F memory keep an earlier read's values.
void ResetControllerReadFields() {
  ControllerSettings& c = gController;
  const ControllerSettings fresh;
  const std::string name = c.name;
  const int nameLength = c.nameLength;
  const float radiusTolerance = c.radiusTolerance;
  const float smoothAngle = c.smoothAngle;
  const float g73Depth = c.g73Depth;
  const float g83Depth = c.g83Depth;
  c = fresh;
  c.name = name;
  c.nameLength = nameLength;
  c.radiusTolerance = radiusTolerance;
  c.smoothAngle = smoothAngle;
  c.g73Depth = g73Depth;
  c.g83Depth = g83Depth;
  gStopMode = STOP_MODE_NONSTOP;

  gToolOffsets.dRadius.fill(0.0f);
  gToolOffsets.dWear.fill(0.0f);
  gToolOffsets.hLength.fill(0.0f);
  gToolOffsets.hWear.fill(0.0f);
  std::memset(gWorkOffsets.entries, 0, sizeof gWorkOffsets.entries);
  for (int& defined : gWorkOffsets.refPointDefined) defined = 0;

  const AxisMapping defaults;
  std::memcpy(gAxisMapping.axisLetters, defaults.axisLetters, 3);
  std::memcpy(gAxisMapping.arcLetters, defaults.arcLetters, 3);
  std::memcpy(gAxisMapping.charLetters, defaults.charLetters, 3);
  for (int& flag : gAxisMapping.signFlags) flag = 0;

  gWaitMCodes.clear();
  gStopStrings.clear();
  FreeReplaceTable();
  ControllerReadBegins();
}

// A switch that one word turns on; any other value leaves it alone.
void SetOnWord(const char* line, int n, const char* word, int* field, int value) {
  if (MatchWordAt(line, ValueCursor(line, n), word)) *field = value;
}

void ReadControllerLine(const char* line) {
  ControllerSettings& c = gController;
  auto is = [line](const char* keyword) { return MatchKeyword(line, keyword) != 0; };

  if (is("NAME(MAX20)")) return ReadControllerName(line);
  if (is("REPLACE") && static_cast<int>(gReplaceTable.size()) < REPLACE_PAIR_MAX) {
    ReadReplaceLine(line, AdvanceCursor(line, 0, 7));
    return;
  }
  if (is("NAME COLOR")) return ReadNameColor(line);
  if (is("UNIT(SCALE)")) return ReadScaleUnit(line, AdvanceCursor(line, 0, 12), &c.scaleUnit);
  if (is("UNIT(DEG)")) return ReadScaleUnit(line, AdvanceCursor(line, 0, 10), &c.angleUnit);
  if (is("UNIT") && line[4] != '(') return ReadInputUnit(line, AdvanceCursor(line, 0, 5));
  if (is("DECIMAL POINT")) {
    // NORMAL before NO: a shorter word must not take a longer one's line.
    c.decimalPoint = DECIMAL_POINT_OTHER;
    static const WordCode kWords[] = {
        {"NORMAL", DECIMAL_POINT_NORMAL}, {"NO", DECIMAL_POINT_NO}, {"YES", DECIMAL_POINT_YES}};
    return ReadWordValue(line, ValueCursor(line, 14), kWords, &c.decimalPoint);
  }
  if (is("PRODUCT")) return ReadProduct(line);
  if (is("PRE READ")) return ReadPreRead(line);
  if (is("ONLY G40")) {
    static const WordCode kWords[] = {{"OFFSET", 1}, {"RESET", 2}};
    return ReadWordValue(line, ValueCursor(line, 8), kWords, &c.onlyG40);
  }
  if (is("INITIAL PLANE")) return ReadInitialPlane(line);
  if (is("RETURN LEVEL")) {
    static const WordCode kWords[] = {{"R", 0}, {"G99", 0}, {"INITIAL", 1}, {"G98", 1}};
    return ReadWordValue(line, ValueCursor(line, 12), kWords, &c.returnLevel);
  }
  if (is("CHECK F0")) return SetOnWord(line, 8, "YES", &c.checkF0, 1);
  if (is("R-TOLERANCE")) {
    c.radiusTolerance = ReadFloatAt(line, 11);
    return;
  }
  if (is("CODE CHECK")) return SetOnWord(line, 10, "YES", &c.codeCheck, 1);
  if (is("CHECK CHAR")) {
    int cursor = AdvanceCursor(line, 0, 10);
    std::string text;
    if (ReadQuotedString(cursor, line, text)) {
      c.allowedChars = text;
      c.allowedCharCount = static_cast<int>(text.size());
    }
    return;
  }
  if (is("CHECK RADIUS OFFSET")) return ReadCheckRadiusOffsetLine(line, ValueCursor(line, 19));
  if (is("CHECK REVERSE ARC")) return SetOnWord(line, 17, "YES", &c.checkReverseArc, 1);
  if (is("SMOOTH ANGLE")) {
    c.smoothAngle = ReadFloatAt(line, 12);
    return;
  }
  if (is("FEEDRATE")) {
    static const WordCode kWords[] = {{"DIRECT", 0}, {"INDIRECT", 1}, {"AUTO1", 2}, {"AUTO2", 3}};
    return ReadWordValue(line, ValueCursor(line, 8), kWords, &c.feedrateMode);
  }
  if (is("TOOL OFFSET MEMORY")) {
    const char type = line[ValueCursor(line, 18)];
    if (type == 'A') c.offsetMemoryType = 1;
    if (type == 'B') c.offsetMemoryType = 2;
    if (type == 'C') c.offsetMemoryType = 3;
    return;
  }
  if (is("G10MODE")) {
    static const WordCode kWords[] = {{"FANUC-A", 1}, {"FANUC-B", 2}, {"FANUC-C", 3}};
    return ReadWordValue(line, ValueCursor(line, 7), kWords, &c.offsetMemoryType);
  }
  if (is("G92MODE")) {
    static const WordCode kWords[] = {{"NORMAL", 0}, {"MOVE", 1}};
    return ReadWordValue(line, ValueCursor(line, 7), kWords, &c.g92Mode);
  }
  if (is("G49MODE")) {
    static const WordCode kWords[] = {{"NORMAL", 0}, {"KEEP", 1}};
    return ReadWordValue(line, ValueCursor(line, 7), kWords, &c.g49Mode);
  }
  if (is("G00MODE")) {
    // ASYNC1 and ASYNC2 before ASYNC, which would take both.
    static const WordCode kWords[] = {
        {"LINE", 0}, {"ASYNC1", 1}, {"ASYNC2", 2}, {"ASYNC", 1}, {"UNKNOWN", 9}};
    return ReadWordValue(line, ValueCursor(line, 7), kWords, &c.g00Mode);
  }
  if (is("G00PATH")) return SetOnWord(line, 7, "LINE", &c.g00PathLine, 1);
  if (is("OPTIONAL BLOCK SKIP")) return ReadBlockSkip(line);
  if (is("STOP CHARACTER")) return ReadStopCharacterLine(line, AdvanceCursor(line, 0, 14));
  if (is("CONCAVE-ARC FEED")) return SetOnWord(line, 16, "KEEP", &c.concaveArcFeed, 0);
  if (is("STOP OPTION")) {
    static const WordCode kWords[] = {{"NONE", STOP_MODE_NONSTOP}, {"NORMAL", STOP_MODE_M00},
                                      {"M01", STOP_MODE_M01}, {"SINGLE", STOP_MODE_SINGLE_BLOCK},
                                      {"DEFINE", STOP_MODE_DEFINED}};
    return ReadWordValue(line, ValueCursor(line, 11), kWords, &gStopMode);
  }
  if (is("WAIT M-CODE")) return ReadWaitMCodeLine(line, AdvanceCursor(line, 0, 11));
  if (is("CYCLE(D)")) {
    c.g83Depth = c.g73Depth = ReadFloatAt(line, 8);
    return;
  }
  if (is("G73_D")) {
    c.g73Depth = ReadFloatAt(line, 5);
    return;
  }
  if (is("G83_D")) {
    c.g83Depth = ReadFloatAt(line, 5);
    return;
  }
  if (IsCycleClearanceLine(line)) return ReadCycleClearance(line);
  if (is("CYCLE(L0)")) return SetOnWord(line, 9, "IGNORE", &c.cycleL0Ignore, 1);
  if (is("CYCLE(K0)")) return SetOnWord(line, 9, "IGNORE", &c.cycleK0Ignore, 1);
  if (is("SCALE EFFECT(")) return ReadScaleEffect(line);
  if (is("SCALE(X)")) return ControllerSetsAxisScale(AXIS_X, ReadDoubleAt(line, 8));
  if (is("SCALE(Y)")) return ControllerSetsAxisScale(AXIS_Y, ReadDoubleAt(line, 8));
  if (is("SCALE(Z)")) return ControllerSetsAxisScale(AXIS_Z, ReadDoubleAt(line, 8));
  if (is("ROTATION ANGLE")) {
    c.defaultRotationAngle = ReadDoubleAt(line, 8);
    return;
  }
  if (is("CHAR(X)")) return ReadCharLetter(line, AXIS_X);
  if (is("CHAR(Y)")) return ReadCharLetter(line, AXIS_Y);
  if (is("CHAR(Z)")) return ReadCharLetter(line, AXIS_Z);
  if (is("X-CODE")) return ReadAxisCode(line, AXIS_X);
  if (is("Y-CODE")) return ReadAxisCode(line, AXIS_Y);
  if (is("Z-CODE")) return ReadAxisCode(line, AXIS_Z);
  if (is("MEMORY")) return ReadOffsetMemoryLine(line, AdvanceCursor(line, 0, 6), false);
  if (is("EOR")) return ReadEor(line);
  if (is("D-CODE VALUE")) return SetOnWord(line, 12, "AUTO", &c.dCodeAuto, 1);
  if (is("H-CODE VALUE")) return SetOnWord(line, 12, "AUTO", &c.hCodeAuto, 1);
  if (is("RUN TYPE")) return SetOnWord(line, 8, "MEMORY", &c.runTypeMemory, 1);
  // Bare offset lines come last, after every keyword that begins with D, H or F.
  if (is("D") || is("H") || is("F")) ReadOffsetMemoryLine(line, 0, true);
}

// Marker files left from an earlier run would hold the next run at once.
void DeleteWaitMarkerFiles() {
  for (const WaitMCode& w : gWaitMCodes) {
    if (FileExists(w.fileName) && !IsDirectory(w.fileName)) DeleteFile(w.fileName);
  }
}


}  // namespace

void ReadControllerTable() {
  ResetControllerReadFields();

  DefinitionFile& entry = gDefinitionFiles[DEF_FILE_CTL];
  StampDefinitionFile(entry);
  FileStream file = OpenFileStream(entry.path, "r");
  if (!file) {
    entry.status = DEF_FILE_STATUS_NOT_FOUND;
    return;
  }
  entry.status = DEF_FILE_STATUS_LOADED;
  char line[LINE_BUFFER_SIZE];
  while (ReadLinePiece(file.get(), line, LINE_BUFFER_SIZE)) ReadControllerLine(line);
  file.reset();

  DeleteWaitMarkerFiles();
  for (int a = 0; a < 3; ++a) {
    gController.axisHeaderTexts[a][0] = '\t';
    gController.axisHeaderTexts[a][1] = gAxisMapping.charLetters[a];
    gController.axisHeaderTexts[a][2] = '\0';
  }
  ResolveAxisMapping();
  ControllerReadEnds();
}
