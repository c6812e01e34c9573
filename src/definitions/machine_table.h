// The machine definition (.MTL): name, how a T word changes the tool, the
// tool-change time, rapid rates, feed limits and accelerations per axis, and
// the square attachments of the machine head with the one fitted at start.
#pragma once
#include <array>
#include <span>
#include <string>

#include "kernel/tool_records.h"

constexpr int ATC_TYPE_DIRECT = 1;  // a T word changes the tool at once
constexpr int ATC_TYPE_WAIT = 2;    // a T word prepares, M06 changes
constexpr int ATC_TYPE_WAIT2 = 3;   // M06 with T changes to the prepared tool and prepares T

constexpr int DIRECT_T_WORD = 4;    // directTWord of the DIRECT T form
constexpr int MACHINE_NAME_MAX = 255;  // characters (UTF-8)
constexpr int ATTACHMENT_COUNT = 11;       // attachment numbers 0..10
constexpr int ATTACHMENT_LINES_MAX = 10;   // an eleventh ATTACHMENT line ends the file

struct MachineSettings {
  // "start" fields: kept by a read that does not give them
  std::string name;                 // at most MACHINE_NAME_MAX characters
  int hDigits = 0;
  float toolChangeTime = 1.0f;
  float rapid[3] = {10000.0f, 10000.0f, 10000.0f};
  float rapidAcceleration[3] = {0.1f, 0.1f, 0.1f};
  float maxFeedrate[3] = {10000.0f, 10000.0f, 10000.0f};
  float acceleration[3] = {0.3f, 0.3f, 0.3f};
  // "reset" fields: set anew by every read
  int atcType = ATC_TYPE_DIRECT;
  int directTWord = 0;
  int initialAttachment = 0;        // always 0..10
  int attachmentCount = 0;          // 0: the machine has no attachments
};

extern MachineSettings gMachine;
extern std::array<AttachmentRecord, ATTACHMENT_COUNT> gAttachments;

// Reads the file named by gDefinitionFiles[DEF_FILE_MTL]. Returns 0 when it
// cannot be opened, else 1.
int ReadMachineTable();

// One keyword of the file. A line is read by the first keyword, in this test
// order, that it begins with (letter case ignored); its reader answers false
// when the reading of the file ends at that line.
struct MachineKeyword {
  const char* keyword;
  bool (*read)(const char* line);
};
// Every keyword the reader knows, in its test order (the user's reference
// lists each).
std::span<const MachineKeyword> MachineKeywords();

// Program start: every field at its start value, no attachment defined.
void ResetMachineGlobals();
