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

LineResult ReadMachineLine(const char* line) {
  MachineSettings& m = gMachine;
  auto is = [line](const char* keyword) { return MatchKeyword(line, keyword) != 0; };

  if (is("NAME")) ReadName(line);
  else if (is("ATC TYPE")) ReadAtcType(line);
  else if (is("TOOL CHANGE TIME")) m.toolChangeTime = ReadFloatAt(line, 17);
  else if (is("RAPID(X)")) m.rapid[0] = ReadFloatAt(line, 9);
  else if (is("RAPID(Y)")) m.rapid[1] = ReadFloatAt(line, 9);
  else if (is("RAPID(Z)")) m.rapid[2] = ReadFloatAt(line, 9);
  else if (is("RAPID ACCELERATION(X)")) m.rapidAcceleration[0] = ReadFloatAt(line, 22);
  else if (is("RAPID ACCELERATION(Y)")) m.rapidAcceleration[1] = ReadFloatAt(line, 22);
  else if (is("RAPID ACCELERATION(Z)")) m.rapidAcceleration[2] = ReadFloatAt(line, 22);
  else if (is("MAXIMUM FEEDRATE(X)")) m.maxFeedrate[0] = ReadFloatAt(line, 20);
  else if (is("MAXIMUM FEEDRATE(Y)")) m.maxFeedrate[1] = ReadFloatAt(line, 20);
  else if (is("MAXIMUM FEEDRATE(Z)")) m.maxFeedrate[2] = ReadFloatAt(line, 20);
  else if (is("MAXIMUM FEEDRATE")) SetAxes(m.maxFeedrate, ReadFloatAt(line, 17));
  else if (is("ACCELERATION(X)")) m.acceleration[0] = ReadFloatAt(line, 16);
  else if (is("ACCELERATION(Y)")) m.acceleration[1] = ReadFloatAt(line, 16);
  else if (is("ACCELERATION(Z)")) m.acceleration[2] = ReadFloatAt(line, 16);
  else if (is("MAXIMUM ACCELERATION(X)")) m.acceleration[0] = ReadFloatAt(line, 24);
  else if (is("MAXIMUM ACCELERATION(Y)")) m.acceleration[1] = ReadFloatAt(line, 24);
  else if (is("MAXIMUM ACCELERATION(Z)")) m.acceleration[2] = ReadFloatAt(line, 24);
  else if (is("INI")) ReadInitialAttachment(line);
  else if (is("ATTACHMENT")) return ReadAttachment(line);
  return LINE_READ;
}

}  // namespace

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
