// Machine definition reader: the .MTL file with the keyword grammar in its
// fixed test order. Start fields and the attachment records persist across
// reads; the ATC type, the initial attachment and the attachment count do not.
#include "definitions/machine_table.h"

#include <cstdlib>
#include <cstring>

#include "definitions/definition_files.h"
#include "definitions/file_helpers.h"
#include "definitions/plugin_tables.h"
#include "definitions/reader_values.h"
#include "kernel/current_tool.h"
#include "platform/os/text_file.h"

MachineSettings gMachine;
std::array<AttachmentRecord, ATTACHMENT_COUNT> gAttachments;

void ResetMachineGlobals() {
  gMachine = MachineSettings{};
  gAttachments.fill(AttachmentRecord{});
}

namespace {

enum LineResult { LINE_READ, STOP_READING };

// The integer at the text, leading blanks allowed; false when no digits follow.
bool ReadInteger(const char* text, int* out) {
  while (*text == ' ' || *text == '\t') ++text;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text) return false;
  *out = v > 1000000 ? 1000000 : (v < -1000000 ? -1000000 : static_cast<int>(v));
  return true;
}

void ReadName(const char* line) {
  int cursor = AdvanceCursor(line, 0, 5);
  SkipBlanksAndEquals(cursor, line);
  const size_t length =
      CharacterPrefixLength(line + cursor, std::strcspn(line + cursor, "\r\n"), MACHINE_NAME_MAX);
  gMachine.name.assign(line + cursor, length);
  // The offset-exchange module may switch its GET and PUT cells off for this machine.
  if (gSyncPlugin.module != nullptr && gSyncPlugin.getName != nullptr) {
    gSyncPlugin.getName(gMachine.name.c_str(), &gSyncCellsEnabled);
  }
}

void ReadAtcType(const char* line) {
  int cursor = AdvanceCursor(line, 0, 9);
  SkipBlanksAndEquals(cursor, line);
  if (MatchWordAt(line, cursor, "DIRECT")) {
    gMachine.atcType = ATC_TYPE_DIRECT;
    const int t = AdvanceCursor(line, cursor, 7);
    if (line[t] == 'T' || line[t] == 't') {
      gMachine.directTWord = DIRECT_T_WORD;
      const char* comma = std::strchr(line + t, ',');
      if (comma != nullptr) {
        int at = static_cast<int>(comma - line) + 1;
        float v = 0.0f;
        ReadFloat(at, line, v);
        gMachine.hDigits = TruncateToInt(v);
      }
    }
  } else if (MatchWordAt(line, cursor, "WAIT2")) {
    gMachine.atcType = ATC_TYPE_WAIT2;
  } else if (MatchWordAt(line, cursor, "WAIT")) {
    gMachine.atcType = ATC_TYPE_WAIT;
  }
}

// INI ATTACHMENT n: a number outside the attachment table selects nothing.
void ReadInitialAttachment(const char* line) {
  int cursor = AdvanceCursor(line, 0, 4);
  SkipBlanksAndEquals(cursor, line);
  cursor = AdvanceCursor(line, cursor, 10);
  int n = 0;
  if (ReadInteger(line + cursor, &n) && n >= 0 && n < ATTACHMENT_COUNT) {
    gMachine.initialAttachment = n;
  }
}

LineResult ReadAttachment(const char* line) {
  if (gMachine.attachmentCount >= ATTACHMENT_LINES_MAX) return STOP_READING;
  int n = 0;
  if (!ReadInteger(line + AdvanceCursor(line, 0, 11), &n) || n < 0 || n >= ATTACHMENT_COUNT) {
    return LINE_READ;
  }
  ++gMachine.attachmentCount;
  int cursor = AdvanceCursor(line, 0, 13);
  SkipBlanksAndEquals(cursor, line);
  if (!MatchWordAt(line, cursor, "SQUARE")) return LINE_READ;
  AttachmentRecord& a = gAttachments[n];
  a.kind = ATTACHMENT_KIND_SQUARE;
  a.reserved = 0.0f;
  // The line gives the whole list of steps: steps of an earlier definition of
  // this number must not survive a shorter list.
  a.stepCount = 0;
  float width = 0.0f;
  ReadFloat(cursor, line, width);
  while (width != 0.0f && a.stepCount < ATTACHMENT_STEP_MAX) {
    float height = 0.0f;
    ReadNextFloat(cursor, line, height);
    a.widths[a.stepCount] = width;
    a.heights[a.stepCount] = height;
    ++a.stepCount;
    if (a.stepCount == ATTACHMENT_STEP_MAX) break;
    ReadNextFloat(cursor, line, width);
  }
  return LINE_READ;
}

void SetAxes(float* values, float v) { values[0] = values[1] = values[2] = v; }

// The keywords in their test order: a longer keyword before a shorter one it
// begins with ("MAXIMUM FEEDRATE(X)" before "MAXIMUM FEEDRATE"). Only the
// three letters INI are compared for the initial attachment.
constexpr MachineKeyword kMachineKeywords[] = {
    {"NAME", [](const char* line) { return ReadName(line), true; }},
    {"ATC TYPE", [](const char* line) { return ReadAtcType(line), true; }},
    {"TOOL CHANGE TIME", [](const char* line) { return gMachine.toolChangeTime = ReadFloatAt(line, 17), true; }},
    {"RAPID(X)", [](const char* line) { return gMachine.rapid[0] = ReadFloatAt(line, 9), true; }},
    {"RAPID(Y)", [](const char* line) { return gMachine.rapid[1] = ReadFloatAt(line, 9), true; }},
    {"RAPID(Z)", [](const char* line) { return gMachine.rapid[2] = ReadFloatAt(line, 9), true; }},
    {"RAPID ACCELERATION(X)", [](const char* line) { return gMachine.rapidAcceleration[0] = ReadFloatAt(line, 22), true; }},
    {"RAPID ACCELERATION(Y)", [](const char* line) { return gMachine.rapidAcceleration[1] = ReadFloatAt(line, 22), true; }},
    {"RAPID ACCELERATION(Z)", [](const char* line) { return gMachine.rapidAcceleration[2] = ReadFloatAt(line, 22), true; }},
    {"MAXIMUM FEEDRATE(X)", [](const char* line) { return gMachine.maxFeedrate[0] = ReadFloatAt(line, 20), true; }},
    {"MAXIMUM FEEDRATE(Y)", [](const char* line) { return gMachine.maxFeedrate[1] = ReadFloatAt(line, 20), true; }},
    {"MAXIMUM FEEDRATE(Z)", [](const char* line) { return gMachine.maxFeedrate[2] = ReadFloatAt(line, 20), true; }},
    {"MAXIMUM FEEDRATE", [](const char* line) { return SetAxes(gMachine.maxFeedrate, ReadFloatAt(line, 17)), true; }},
    {"ACCELERATION(X)", [](const char* line) { return gMachine.acceleration[0] = ReadFloatAt(line, 16), true; }},
    {"ACCELERATION(Y)", [](const char* line) { return gMachine.acceleration[1] = ReadFloatAt(line, 16), true; }},
    {"ACCELERATION(Z)", [](const char* line) { return gMachine.acceleration[2] = ReadFloatAt(line, 16), true; }},
    {"MAXIMUM ACCELERATION(X)", [](const char* line) { return gMachine.acceleration[0] = ReadFloatAt(line, 24), true; }},
    {"MAXIMUM ACCELERATION(Y)", [](const char* line) { return gMachine.acceleration[1] = ReadFloatAt(line, 24), true; }},
    {"MAXIMUM ACCELERATION(Z)", [](const char* line) { return gMachine.acceleration[2] = ReadFloatAt(line, 24), true; }},
    {"INI", [](const char* line) { return ReadInitialAttachment(line), true; }},
    // An eleventh ATTACHMENT line ends the reading of the file.
    {"ATTACHMENT", [](const char* line) { return ReadAttachment(line) == LINE_READ; }},
};

LineResult ReadMachineLine(const char* line) {
  for (const MachineKeyword& k : kMachineKeywords)
    if (MatchKeyword(line, k.keyword)) return k.read(line) ? LINE_READ : STOP_READING;
  return LINE_READ;
}

}  // namespace

std::span<const MachineKeyword> MachineKeywords() { return kMachineKeywords; }

int ReadMachineTable() {
  gMachine.atcType = ATC_TYPE_DIRECT;
  gMachine.directTWord = 0;

  DefinitionFile& entry = gDefinitionFiles[DEF_FILE_MTL];
  StampDefinitionFile(entry);
  FileStream file = OpenFileStream(entry.path, "r");
  if (!file) {
    entry.status = DEF_FILE_STATUS_NOT_FOUND;
    return 0;
  }
  entry.status = DEF_FILE_STATUS_LOADED;
  gCurrentTool.attachment.kind = ATTACHMENT_KIND_NONE;
  gMachine.attachmentCount = 0;
  gMachine.initialAttachment = 0;

  char line[LINE_BUFFER_SIZE];
  while (ReadLinePiece(file.get(), line, LINE_BUFFER_SIZE)) {
    if (ReadMachineLine(line) == STOP_READING) break;
  }
  return 1;
}
