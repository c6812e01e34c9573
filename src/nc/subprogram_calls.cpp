// Sub-program calls, returns and the dialect words.
#include "nc/subprogram_calls.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/file_helpers.h"
#include "kernel/program_flags.h"
#include "nc/editor_services.h"
#include "nc/interpreter_services.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/nc_words.h"
#include "platform/os/file_system.h"
#include "platform/os/text_file.h"

namespace {

bool EditorJumps() { return gRunMode > 0 && LineEditorLinked() && LineEditorJumps(); }

// Stores name[0..length) as the name of the program the level in force calls.
bool SetLevelName(const char* name, std::size_t length) {
  NcReaderState& r = gNcReader;
  if (r.level < 0 || r.level >= NC_MAX_LEVEL || length >= NC_SUBPROGRAM_NAME_CAPACITY) return false;
  std::memcpy(r.levelName[r.level], name, length);
  r.levelName[r.level][length] = '\0';
  return true;
}

bool SetLevelNumberName(const char* format, int32_t o) {
  char name[NC_SUBPROGRAM_NAME_CAPACITY];
  const int n = std::snprintf(name, sizeof name, format, o);
  return n > 0 && SetLevelName(name, static_cast<std::size_t>(n));
}

bool StartsWithNoCase(const char* text, const char* word) {
  return AsciiCompareNoCase(text, word, std::strlen(word)) == 0 &&
         std::strlen(text) >= std::strlen(word);
}

// The NC error of a call, naming the sub-program (the name last looked for);
// the first error of the line stands.
void ReportSubprogramError(int32_t code) {
  NcReaderState& r = gNcReader;
  if (r.errorCode != NC_ERROR_NONE || r.level < 0 || r.level >= NC_MAX_LEVEL) return;
  r.errorCode = code;
  std::snprintf(r.errorName, sizeof r.errorName, "%s", r.levelName[r.level]);
}

// A call whose sub-program is neither in the program store nor a file.
void ReportMissingSubprogram() { ReportSubprogramError(NC_ERROR_SUBPROGRAM_NOT_FOUND); }

// 1 when path lies below folder ("" the current one), each taken as given.
bool LiesBelow(const std::string& path, std::string folder) {
  if (path.empty() || folder.empty()) return false;
  if (folder.back() != '/') folder += '/';
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

// A program may call the files of its own folder and of the folders below it,
// never others: the text of a program from anywhere must not read the
// machine's other files (<a/../../../etc/passwd>). The name as written must
// stay in the folder, whether or not such a file exists, and so must the file
// it finds once every link is followed.
bool NameStaysInFolder(const std::string& folder, const std::string& path) {
  const std::string base = folder.empty() ? "./" : folder;
  return LiesBelow(GetFullPath(path), GetFullPath(base));
}

bool FileStaysInFolder(const std::string& folder, const std::string& found) {
  return LiesBelow(GetRealPath(found), GetRealPath(folder.empty() ? "." : folder));
}

constexpr int32_t kMaxCallRepeats = 9999;

// How often a call runs: an L word after the call on its line, else an L
// read before it in the block; 1 to 9999.
int32_t CallRepeatCount(const NcLineWords& w) {
  int32_t count = gNcModal.cycleRepeat;
  for (int32_t j = w.cursor; j < w.length; ++j) {
    if (w.line[j] == '(') {
      SkipComment(j, w.line);
      --j;
      continue;
    }
    if (w.line[j] != 'L') continue;
    int32_t cursor = j + 1;
    ParseIntWord(cursor, w.line, count);
    break;
  }
  return count < 1 ? 1 : count > kMaxCallRepeats ? kMaxCallRepeats : count;
}

// The level just opened runs count times in all.
void SetCallRepeats(int32_t count) { gNcReader.levelRepeats[gNcReader.level] = count - 1; }

// The file O<o>, or O<oooo> for numbers below 1000, as the next file level.
bool OpenNumberedFileLevel(int32_t o) {
  if (SetLevelNumberName("O%d", o) && OpenSubprogramFileLevel()) return true;
  if (gNcReader.errorCode != NC_ERROR_NONE) return false;  // refused, not missing
  return o >= 0 && o < 1000 && SetLevelNumberName("O%04d", o) && OpenSubprogramFileLevel();
}

}  // namespace

int RestartLevelForRepeat() {
  NcReaderState& r = gNcReader;
  const int32_t level = r.level;
  if (level < 1 || level > NC_MAX_LEVEL || r.levelRepeats[level] <= 0) return 0;
  if (r.levelInMemory[level]) {
    const int32_t k = r.levelSubprogram[level];
    if (k < 0 || k >= gNcSubprograms.count) return 0;
    r.levelOffset[level] = 0;
    r.levelLine[level] = gNcSubprograms.firstLines[k];
  } else {
    if (!r.levelFile[level] || std::fseek(r.levelFile[level].get(), 0, SEEK_SET) != 0) return 0;
    r.levelLine[level] = 0;
  }
  --r.levelRepeats[level];
  SetInterferenceLastLoggedLine(r.levelLine[level]);
  return 1;
}

int OpenSubprogramFileLevel() {
  NcReaderState& r = gNcReader;
  const int32_t level = r.level;
  if (level < 0 || level >= NC_MAX_LEVEL) return 0;
  const std::string path = std::string(r.ncFolder) + r.levelName[level];
  if (path.size() >= NC_SUBPROGRAM_PATH_CAPACITY) return 0;
  std::memcpy(r.subprogramPath, path.c_str(), path.size() + 1);
  if (!NameStaysInFolder(r.ncFolder, path)) {
    ReportSubprogramError(NC_ERROR_SUBPROGRAM_REFUSED);
    return 0;
  }
  std::string found;
  if (!FindFileCaseInsensitive(path, found)) return 0;
  // A FIFO or a device would hold the run for ever, or feed it what it will.
  FileStream file;
  const int opened = FileStaysInFolder(r.ncFolder, found) ? OpenRegularFileStream(found, file) : -1;
  if (opened < 0) ReportSubprogramError(NC_ERROR_SUBPROGRAM_REFUSED);
  if (opened <= 0) return 0;
  r.levelFile[level + 1].reset(file.release());
  r.levelInMemory[level + 1] = 0;
  r.levelRepeats[level + 1] = 0;
  SetInterferenceLastLoggedLine(0);
  r.levelLine[level + 1] = 0;
  r.level = level + 1;
  return 1;
}

int OpenSubprogramMemoryLevel(int32_t o) {
  NcReaderState& r = gNcReader;
  const int32_t level = r.level;
  if (!gController.runTypeMemory || level < 0 || level >= NC_MAX_LEVEL) return 0;
  const int k = FindSubprogramIndex(o);
  if (k < 0) return 0;
  SetLevelNumberName(o >= 0 && o < 1000 ? "O%04d" : "O%d", o);
  const int32_t first = gNcSubprograms.firstLines[k];
  SetInterferenceLastLoggedLine(first);
  r.levelLine[level + 1] = first;
  r.levelInMemory[level + 1] = 1;
  r.levelRepeats[level + 1] = 0;
  r.levelSubprogram[level + 1] = k;
  r.levelOffset[level + 1] = 0;
  r.level = level + 1;
  return 1;
}

void CallNamedSubprogram(NcLineWords& w) {
  w.ended = 1;
  if (gNcReader.level >= NC_MAX_LEVEL) return;
  const char* name = w.line + w.cursor;
  const char* close = static_cast<const char*>(
      std::memchr(name, '>', static_cast<std::size_t>(w.length - w.cursor)));
  if (close == nullptr) return;
  if (!SetLevelName(name, static_cast<std::size_t>(close - name))) return;
  NcLineWords after = w;
  after.cursor = static_cast<int32_t>(close - w.line) + 1;
  if (OpenSubprogramFileLevel()) SetCallRepeats(CallRepeatCount(after));
  else ReportMissingSubprogram();
}

void CallSubprogramByNumber(NcLineWords& w) {
  NcModalState& m = gNcModal;
  ParseIntWord(w, w.offsetNumber);
  const int32_t o = w.offsetNumber;
  w.ended = 1;
  const int32_t count = CallRepeatCount(w);
  // M98 takes the stored sub-program, else the file of that number.
  if (gNcBlock.mCode == 98) {
    if (gNcReader.level >= NC_MAX_LEVEL) return;
    if (OpenSubprogramMemoryLevel(o) || OpenNumberedFileLevel(o)) SetCallRepeats(count);
    else ReportMissingSubprogram();
    return;
  }
  if (m.cycleCode != 80 || m.lastCycleCode != 80 || gNcReader.level >= NC_MAX_LEVEL) return;
  if (OpenNumberedFileLevel(o)) SetCallRepeats(count);
  else ReportMissingSubprogram();
}

int TryOspCall(NcLineWords& w) {
  const char* at = w.line + w.cursor;
  if (w.length - w.cursor < 4 || !StartsWithNoCase(at, "CALL")) return 0;
  int32_t j = w.cursor + 4;
  while (j < w.length && !((w.line[j] >= 'A' && w.line[j] <= 'Z') || (w.line[j] >= 'a' && w.line[j] <= 'z')))
    ++j;
  if (j >= w.length || w.line[j] != 'O') {
    w.cursor = j;  // the line goes on from that letter
    return 1;
  }
  w.ended = 1;
  if (gNcReader.level >= NC_MAX_LEVEL) return 1;
  if (!gController.runTypeMemory) {
    // The rest of the line from the O, without its line feed, names the file.
    const std::size_t length = static_cast<std::size_t>(w.length - 1 - j);
    if (SetLevelName(w.line + j, length) && !OpenSubprogramFileLevel()) ReportMissingSubprogram();
  } else {
    int32_t cursor = j + 1;
    int32_t o = 0;
    ParseIntWord(cursor, w.line, o);
    if (!OpenSubprogramMemoryLevel(o) && SetLevelNumberName(o >= 0 && o < 1000 ? "O%04d" : "O%d", o))
      ReportMissingSubprogram();
  }
  return 1;
}

void ReturnFromSubprogram(NcLineWords& w) {
  NcReaderState& r = gNcReader;
  w.ended = 1;
  const int32_t level = r.level;
  if (level < 1 || level > NC_MAX_LEVEL) return;
  // A call with a repeat count runs its sub-program again from the top.
  if (RestartLevelForRepeat()) return;
  if (level - 1 == 0) {
    r.shownLineNo = r.lineNo;
    if (EditorJumps()) JumpLineEditor(r.lineNo);
  } else {
    r.shownLineNo = r.levelLine[level - 1];
    if (r.levelInMemory[level - 1] && EditorJumps()) JumpLineEditor(r.shownLineNo);
  }
  r.level = level - 1;
  if (!r.levelInMemory[level]) r.levelFile[level].reset();
}

int TryDialectToolWord(NcLineWords& w) {
  NcBlock& b = gNcBlock;
  const char* at = w.line + w.cursor;
  if (IsHeidenhainDialect() && StartsWithNoCase(at, "TOOL CALL")) {
    w.cursor += 10;
    if (w.cursor > w.length) w.cursor = w.length;
    ParseIntWord(w, b.tWord);
    if (b.tWord >= 0) b.toolChange = b.tWord;
    w.ended = 1;
    return 1;
  }
  if (!gController.productSiemens) return 0;
  const char* equals = SkipBlanksExpect(at, '=');
  if (equals == nullptr) return 0;
  const char* quote = SkipBlanksExpect(equals, '"');
  if (quote != nullptr) {
    const char* end = std::strchr(quote + 1, '"');
    if (end == nullptr) {
      // Read as an ordinary T word from the second character after the quote.
      w.cursor = static_cast<int32_t>(quote - w.line) + 1;
      return 0;
    }
    b.tWord = FindToolByName(quote + 1, static_cast<int32_t>(end - quote - 1));
    b.toolChange = b.tWord;
    w.ended = 1;
    return 1;
  }
  w.cursor = static_cast<int32_t>(equals - w.line) + 1;
  ParseIntWord(w, b.tWord);
  if (b.tWord >= 0) b.toolChange = b.tWord;
  w.ended = 1;
  return 1;
}

void CallHeidenhainCycle() {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  m.cycleCode = m.lastCycleCode;
  m.cycleInitialLevel = b.previousWords[gPlaneAxes.normal];
  m.cycleRepeat = 1;
  m.axisWordGiven = 1;
  b.mCode = 0;
  b.feed = m.cycleFeed;
}
