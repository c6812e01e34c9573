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

// Goes further than the reset before a read: the start fields (name, tolerances, cycle depths)
// return to their defaults too. The offset memories, the axis mapping and gStopMode are not
// touched here.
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
  // The whole record is replaced and the start fields are then put back, so a field added to
  // ControllerSettings is reset by default. One that must outlive a read has to be saved and
  // restored here: a radiusTolerance of 0.05 from an earlier file stays 0.05 when the next file
  // has no R-TOLERANCE line.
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
  // The stop mode lives outside the record, so the assignment above does not cover it; a STOP
  // OPTION line sets it again.
  gStopMode = STOP_MODE_NONSTOP;

  gToolOffsets.dRadius.fill(0.0f);
  gToolOffsets.dWear.fill(0.0f);
  gToolOffsets.hLength.fill(0.0f);
  gToolOffsets.hWear.fill(0.0f);
  std::memset(gWorkOffsets.entries, 0, sizeof gWorkOffsets.entries);
  // Only the flags are cleared. The coordinates in refPoints keep their old values, so they count
  // only where the flag is set.
  for (int& defined : gWorkOffsets.refPointDefined) defined = 0;

  // Only the inputs of the mapping are reset. The plane codes and grid axes are derived from them
  // by ResolveAxisMapping once the lines are read.
  const AxisMapping defaults;
  std::memcpy(gAxisMapping.axisLetters, defaults.axisLetters, 3);
  std::memcpy(gAxisMapping.arcLetters, defaults.arcLetters, 3);
  std::memcpy(gAxisMapping.charLetters, defaults.charLetters, 3);
  for (int& flag : gAxisMapping.signFlags) flag = 0;

  gWaitMCodes.clear();
  gStopStrings.clear();
  FreeReplaceTable();
  // Must come before the first line is read: the hook puts back the plane and the axis scales,
  // which INITIAL PLANE and SCALE(X) lines then change.
  ControllerReadBegins();
}

// A switch that one word turns on; any other value leaves it alone.
bool SetOnWord(const char* line, int n, const char* word, int* field, int value) {
  // Returns true even when the word is not found, so the line counts as taken. Otherwise a "D-CODE
  // VALUE" line with another value would go on to the bare "D" reader.
  if (MatchWordAt(line, ValueCursor(line, n), word)) *field = value;
  return true;
}

// A word value of the controller record: the first word of the list that the
// text n characters on (past blanks and "=") begins with gives the field its code.
template <size_t N>
bool ReadWordField(const char* line, int n, const WordCode (&words)[N], int* field) {
  // The words are compared at the value's first character, not searched for: for "FEEDRATE =
  // INDIRECT" n is 8, the cursor stands on the "I", "DIRECT" fails there and "INDIRECT" stores 1.
  // With no match the field keeps its value, and the line still counts as taken.
  ReadWordValue(line, ValueCursor(line, n), words, field);
  return true;
}

// The keywords in their test order: a longer keyword before a shorter one it
// begins with, the bare offset letters last. Every reader takes its line but
// REPLACE once the table is full and UNIT followed by "(", whose lines go on
// to the later keywords.
constexpr ControllerKeyword kControllerKeywords[] = {
    {"NAME(MAX20)", [](const char* line) { return ReadControllerName(line), true; }},
    {"REPLACE",
     [](const char* line) {
       // A full table refuses the line; no later keyword begins a REPLACE line, so the pair is
       // dropped and the read goes on.
       if (static_cast<int>(gReplaceTable.size()) >= REPLACE_PAIR_MAX) return false;
       ReadReplaceLine(line, AdvanceCursor(line, 0, 7));
       return true;
     }},
    {"NAME COLOR", [](const char* line) { return ReadNameColor(line), true; }},
    {"UNIT(SCALE)",
     [](const char* line) { return ReadScaleUnit(line, AdvanceCursor(line, 0, 12), &gController.scaleUnit), true; }},
    {"UNIT(DEG)",
     [](const char* line) { return ReadScaleUnit(line, AdvanceCursor(line, 0, 10), &gController.angleUnit), true; }},
    {"UNIT",
     [](const char* line) {
       // UNIT(SCALE) and UNIT(DEG) were tested before this, so a "(" here means some other unit
       // line, which must not be read as the input unit.
       if (line[4] == '(') return false;
       ReadInputUnit(line, AdvanceCursor(line, 0, 5));
       return true;
     }},
    {"DECIMAL POINT",
     [](const char* line) {
       // NORMAL before NO: a shorter word must not take a longer one's line.
       gController.decimalPoint = DECIMAL_POINT_OTHER;
       static const WordCode kWords[] = {
           {"NORMAL", DECIMAL_POINT_NORMAL}, {"NO", DECIMAL_POINT_NO}, {"YES", DECIMAL_POINT_YES}};
       // An unlisted word leaves DECIMAL_POINT_OTHER, set just above, whereas the other word
       // keywords leave their field as it was.
       return ReadWordField(line, 14, kWords, &gController.decimalPoint);
     }},
    {"PRODUCT", [](const char* line) { return ReadProduct(line), true; }},
    {"PRE READ", [](const char* line) { return ReadPreRead(line), true; }},
    {"ONLY G40",
     [](const char* line) {
       static const WordCode kWords[] = {{"OFFSET", 1}, {"RESET", 2}};
       return ReadWordField(line, 8, kWords, &gController.onlyG40);
     }},
    {"INITIAL PLANE", [](const char* line) { return ReadInitialPlane(line), true; }},
    {"RETURN LEVEL",
     [](const char* line) {
       // The level can be given by name or by the G-code that selects it: G99 returns to the R
       // level, G98 to the initial level.
       static const WordCode kWords[] = {{"R", 0}, {"G99", 0}, {"INITIAL", 1}, {"G98", 1}};
       return ReadWordField(line, 12, kWords, &gController.returnLevel);
     }},
    {"CHECK F0", [](const char* line) { return SetOnWord(line, 8, "YES", &gController.checkF0, 1); }},
    {"R-TOLERANCE", [](const char* line) { return gController.radiusTolerance = ReadFloatAt(line, 11), true; }},
    {"CODE CHECK", [](const char* line) { return SetOnWord(line, 10, "YES", &gController.codeCheck, 1); }},
    {"CHECK CHAR",
     [](const char* line) {
       int cursor = AdvanceCursor(line, 0, 10);
       std::string text;
       // Text and count change together, and only when a quoted string was read; otherwise both
       // keep their values from the reset or an earlier line.
       if (ReadQuotedString(cursor, line, text)) {
         gController.allowedChars = text;
         gController.allowedCharCount = static_cast<int>(text.size());
       }
       return true;
     }},
    {"CHECK RADIUS OFFSET",
     [](const char* line) { return ReadCheckRadiusOffsetLine(line, ValueCursor(line, 19)), true; }},
    {"CHECK REVERSE ARC",
     [](const char* line) { return SetOnWord(line, 17, "YES", &gController.checkReverseArc, 1); }},
    {"SMOOTH ANGLE", [](const char* line) { return gController.smoothAngle = ReadFloatAt(line, 12), true; }},
    {"FEEDRATE",
     [](const char* line) {
       static const WordCode kWords[] = {{"DIRECT", 0}, {"INDIRECT", 1}, {"AUTO1", 2}, {"AUTO2", 3}};
       return ReadWordField(line, 8, kWords, &gController.feedrateMode);
     }},
    {"TOOL OFFSET MEMORY",
     [](const char* line) {
       // A single capital letter decides. G10MODE writes the same field, so when a file has both
       // lines the later one wins.
       const char type = line[ValueCursor(line, 18)];
       if (type == 'A') gController.offsetMemoryType = 1;
       if (type == 'B') gController.offsetMemoryType = 2;
       if (type == 'C') gController.offsetMemoryType = 3;
       return true;
     }},
    {"G10MODE",
     [](const char* line) {
       // The same codes as TOOL OFFSET MEMORY A, B and C, stored in the same field.
       static const WordCode kWords[] = {{"FANUC-A", 1}, {"FANUC-B", 2}, {"FANUC-C", 3}};
       return ReadWordField(line, 7, kWords, &gController.offsetMemoryType);
     }},
    {"G92MODE",
     [](const char* line) {
       static const WordCode kWords[] = {{"NORMAL", 0}, {"MOVE", 1}};
       return ReadWordField(line, 7, kWords, &gController.g92Mode);
     }},
    {"G49MODE",
     [](const char* line) {
       static const WordCode kWords[] = {{"NORMAL", 0}, {"KEEP", 1}};
       return ReadWordField(line, 7, kWords, &gController.g49Mode);
     }},
    {"G00MODE",
     [](const char* line) {
       // ASYNC1 and ASYNC2 before ASYNC, which would take both.
       static const WordCode kWords[] = {
           {"LINE", 0}, {"ASYNC1", 1}, {"ASYNC2", 2}, {"ASYNC", 1}, {"UNKNOWN", 9}};
       return ReadWordField(line, 7, kWords, &gController.g00Mode);
     }},
    {"G00PATH", [](const char* line) { return SetOnWord(line, 7, "LINE", &gController.g00PathLine, 1); }},
    {"OPTIONAL BLOCK SKIP", [](const char* line) { return ReadBlockSkip(line), true; }},
    {"STOP CHARACTER",
     [](const char* line) { return ReadStopCharacterLine(line, AdvanceCursor(line, 0, 14)), true; }},
    {"CONCAVE-ARC FEED",
     [](const char* line) { return SetOnWord(line, 16, "KEEP", &gController.concaveArcFeed, 0); }},
    {"STOP OPTION",
     [](const char* line) {
       // The target is the global gStopMode, not a field of gController like the other word lists
       // here.
       static const WordCode kWords[] = {{"NONE", STOP_MODE_NONSTOP}, {"NORMAL", STOP_MODE_M00},
                                         {"M01", STOP_MODE_M01}, {"SINGLE", STOP_MODE_SINGLE_BLOCK},
                                         {"DEFINE", STOP_MODE_DEFINED}};
       return ReadWordField(line, 11, kWords, &gStopMode);
     }},
    {"WAIT M-CODE", [](const char* line) { return ReadWaitMCodeLine(line, AdvanceCursor(line, 0, 11)), true; }},
    {"CYCLE(D)",
     [](const char* line) { return gController.g83Depth = gController.g73Depth = ReadFloatAt(line, 8), true; }},
    {"G73_D", [](const char* line) { return gController.g73Depth = ReadFloatAt(line, 5), true; }},
    {"G83_D", [](const char* line) { return gController.g83Depth = ReadFloatAt(line, 5), true; }},
    // "G7n CLEARANCE" and "G8n CLEARANCE"; other G7 and G8 lines go on.
    {"G7", [](const char* line) { return IsCycleClearanceLine(line) && (ReadCycleClearance(line), true); }},
    {"G8", [](const char* line) { return IsCycleClearanceLine(line) && (ReadCycleClearance(line), true); }},
    {"CYCLE(L0)", [](const char* line) { return SetOnWord(line, 9, "IGNORE", &gController.cycleL0Ignore, 1); }},
    {"CYCLE(K0)", [](const char* line) { return SetOnWord(line, 9, "IGNORE", &gController.cycleK0Ignore, 1); }},
    {"SCALE EFFECT(", [](const char* line) { return ReadScaleEffect(line), true; }},
    {"SCALE(X)", [](const char* line) { return ControllerSetsAxisScale(AXIS_X, ReadDoubleAt(line, 8)), true; }},
    {"SCALE(Y)", [](const char* line) { return ControllerSetsAxisScale(AXIS_Y, ReadDoubleAt(line, 8)), true; }},
    {"SCALE(Z)", [](const char* line) { return ControllerSetsAxisScale(AXIS_Z, ReadDoubleAt(line, 8)), true; }},
    {"ROTATION ANGLE", [](const char* line) { return gController.defaultRotationAngle = ReadDoubleAt(line, 8), true; }},
    {"CHAR(X)", [](const char* line) { return ReadCharLetter(line, AXIS_X), true; }},
    {"CHAR(Y)", [](const char* line) { return ReadCharLetter(line, AXIS_Y), true; }},
    {"CHAR(Z)", [](const char* line) { return ReadCharLetter(line, AXIS_Z), true; }},
    {"X-CODE", [](const char* line) { return ReadAxisCode(line, AXIS_X), true; }},
    {"Y-CODE", [](const char* line) { return ReadAxisCode(line, AXIS_Y), true; }},
    {"Z-CODE", [](const char* line) { return ReadAxisCode(line, AXIS_Z), true; }},
    {"MEMORY", [](const char* line) { return ReadOffsetMemoryLine(line, AdvanceCursor(line, 0, 6), false), true; }},
    {"EOR", [](const char* line) { return ReadEor(line), true; }},
    {"D-CODE VALUE", [](const char* line) { return SetOnWord(line, 12, "AUTO", &gController.dCodeAuto, 1); }},
    {"H-CODE VALUE", [](const char* line) { return SetOnWord(line, 12, "AUTO", &gController.hCodeAuto, 1); }},
    {"RUN TYPE", [](const char* line) { return SetOnWord(line, 8, "MEMORY", &gController.runTypeMemory, 1); }},
    // Bare offset lines come last, after every keyword that begins with D, H or F.
    {"D", [](const char* line) { return ReadOffsetMemoryLine(line, 0, true), true; }},
    {"H", [](const char* line) { return ReadOffsetMemoryLine(line, 0, true), true; }},
    {"F", [](const char* line) { return ReadOffsetMemoryLine(line, 0, true), true; }},
};

// Offers the line to each keyword in table order until a reader accepts it. A reader that returns
// false passes the line on: a "G7" line without CLEARANCE is refused by the "G7" entry, matches
// nothing later and is ignored. A new keyword must therefore stand before any shorter one it
// begins with.
void ReadControllerLine(const char* line) {
  for (const ControllerKeyword& k : kControllerKeywords)
    if (MatchKeyword(line, k.keyword) && k.read(line)) return;
}

// Marker files left from an earlier run would hold the next run at once.
void DeleteWaitMarkerFiles() {
  // Needs the list of this read, so it runs after the last line; the reset has already dropped the
  // entries of an earlier file.
  for (const WaitMCode& w : gWaitMCodes) {
    // A directory of that name is left alone.
    if (FileExists(w.fileName) && !IsDirectory(w.fileName)) DeleteFile(w.fileName);
  }
}


}  // namespace

// The view stays valid for the whole run, since the table is static, and it shows the keywords in
// their test order.
std::span<const ControllerKeyword> ControllerKeywords() { return kControllerKeywords; }

// Reads the file named by the DEF_FILE_CTL entry, whose path must be set before the call. Reset,
// lines, derived values and the closing hook follow in that order, because each step builds on the
// one before it.
void ReadControllerTable() {
  // Runs before the file is opened, so a missing file leaves the reset values and not the settings
  // of the previous controller, apart from the start fields.
  ResetControllerReadFields();

  DefinitionFile& entry = gDefinitionFiles[DEF_FILE_CTL];
  // Stamped before the open, so the entry is stamped for a missing file too.
  StampDefinitionFile(entry);
  FileStream file = OpenFileStream(entry.path, "r");
  if (!file) {
    entry.status = DEF_FILE_STATUS_NOT_FOUND;
    return;
  }
  entry.status = DEF_FILE_STATUS_LOADED;
  char line[LINE_BUFFER_SIZE];
  while (ReadLinePiece(file.get(), line, LINE_BUFFER_SIZE)) ReadControllerLine(line);
  // Closed here so that the file is not held open while the marker files are deleted and the
  // closing hook runs.
  file.reset();

  DeleteWaitMarkerFiles();
  // Builds a tab and a letter for each axis, from the letters as the whole file left them: if
  // CHAR(X) gave U, the first text is "\tU". Each text needs room for three characters with its
  // terminator.
  for (int a = 0; a < 3; ++a) {
    gController.axisHeaderTexts[a][0] = '\t';
    gController.axisHeaderTexts[a][1] = gAxisMapping.charLetters[a];
    gController.axisHeaderTexts[a][2] = '\0';
  }
  // Waits for the last line because the letter and sign lines may come in any order. With default
  // letters and only the X sign flag set, the codes become -17, -18 and 19, since G17 and G18
  // contain X and G19 does not. The closing hook below takes the plane's axes from this result, so
  // the two calls must keep their order.
  ResolveAxisMapping();
  ControllerReadEnds();
}
