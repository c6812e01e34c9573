#include "definitions/offset_write_back.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/file_helpers.h"
#include "definitions/line_grammar.h"
#include "definitions/offset_memory.h"
#include "definitions/reader_values.h"
#include "platform/os/c_locale_numbers.h"
#include "platform/os/file_system.h"

namespace {

constexpr int kToolEntryLast = TOOL_OFFSET_COUNT - 1;  // 999
constexpr int kWorkEntryLast = WORK_OFFSET_COUNT - 1;  // 200

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The file's lines without their line ends (CR LF read as LF), and whether the
// last one had its line end. A byte-order mark in front of the first line is
// no part of it: it goes to mark, to be written back in front of the file.
bool ReadAllLines(const std::string& path, std::vector<std::string>& lines, bool& lastTerminated,
                  std::string& mark) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::string text;
  char chunk[65536];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return false;
  lines.clear();
  mark.clear();
  size_t at = 0;
  if (text.compare(0, 3, kByteOrderMark) == 0) {
    mark = kByteOrderMark;
    at = 3;
  }
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    const bool terminated = end != std::string::npos;
    if (!terminated) end = text.size();
    std::string line = text.substr(at, end - at);
    if (terminated && !line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    lastTerminated = terminated;
    at = end + 1;
  }
  if (lines.empty()) lastTerminated = true;
  return true;
}

// The entry number where the controller reader finds it: the first number at or
// after the cursor, truncated, inside [0, count). start is where it begins.
bool ParseEntryNumber(const char* line, int cursor, int count, int* n, int* start) {
  double value = 0.0;
  ReadDouble(cursor, line, value);
  if (line[cursor] == '\0' || line[cursor] == '\n') return false;
  const char* end = nullptr;
  value = CStrToDouble(line + cursor, &end);
  if (end == line + cursor) return false;
  if (!(value > -1.0 && value < static_cast<double>(count))) return false;
  *n = TruncateToInt(value);
  *start = cursor;
  return *n >= 0;
}

// Where the text after "MEMORY", its blanks and "=" begins; -1 for other lines.
int MemoryValueCursor(const char* line) {
  if (!MatchKeyword(line, "MEMORY")) return -1;
  return ValueCursor(line, 6);
}

// Writes the text beside path, keeps the old file as path + ".bak" and puts
// the new file in place with one rename, so the definition never goes missing.
bool ReplaceWithBackup(const std::string& path, const std::string& text) {
  ReplacementFile file;
  if (!FileExists(path)) {
    errno = ENOENT;
    return false;
  }
  if (!file.Open(path)) return false;
  if (std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size()) return false;
  const std::string& target = file.Target();
  const std::string backup = target + ".bak";
  unlink(backup.c_str());
  if (link(target.c_str(), backup.c_str()) != 0) {
    // A file system without hard links: the backup becomes a copy.
    std::FILE* in = std::fopen(target.c_str(), "rbe");
    std::FILE* out = in ? std::fopen(backup.c_str(), "wbe") : nullptr;
    if (in && out) {
      char chunk[65536];
      size_t n = 0;
      while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) std::fwrite(chunk, 1, n, out);
    }
    if (out) std::fclose(out);
    if (in) std::fclose(in);
  }
  return file.Commit() == 1;
}

// Copies the controller file line by line; rewrite(line, out) answers true when it
// has taken the line over (writing its replacement, or nothing, into out). Then
// append(out) adds the values that had no line.
template <typename Rewrite, typename Append>
int RewriteControllerFile(Rewrite rewrite, Append append) {
  DefinitionFile& entry = gDefinitionFiles[DEF_FILE_CTL];
  std::vector<std::string> lines;
  bool lastTerminated = true;
  std::string text;
  if (entry.path.empty() || !ReadAllLines(entry.path, lines, lastTerminated, text)) return 0;
  if (RefuseProtectedFile(nullptr, entry.path)) return 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string replacement;
    if (rewrite(lines[i], replacement)) {
      text += replacement;
    } else {
      text += lines[i];
      if (i + 1 < lines.size() || lastTerminated) text += '\n';
    }
  }
  std::string tail;
  append(tail);
  // A last line without its line end must not run into the first appended entry.
  if (!tail.empty() && !text.empty() && text.back() != '\n') text += '\n';
  text += tail;
  if (!ReplaceWithBackup(entry.path, text)) {
    ReportWriteError(nullptr, entry.path, errno);
    return 0;
  }
  StampDefinitionFile(entry);
  return 1;
}

// "MEMORY D01= 5.000000" (type A), with " wear" for the types B and C; empty
// when the entry holds nothing worth a line.
std::string ToolEntryLine(char letter, int n, float value, float wear) {
  const bool withWear = gController.offsetMemoryType != 1;
  if (value == 0.0f && (!withWear || wear == 0.0f)) return {};
  std::string line = CFormatString("MEMORY %c%02d= %f", letter, n, static_cast<double>(value));
  if (withWear) line += CFormatString(" %f", static_cast<double>(wear));
  return line + "\n";
}

bool IsEmptyWorkEntry(const double* xyz) { return xyz[0] == 0.0 && xyz[1] == 0.0 && xyz[2] == 0.0; }

std::string WorkEntryLine(const char* word, int number, const double* xyz) {
  if (IsEmptyWorkEntry(xyz)) return {};
  return CFormatString("MEMORY %s%d= (%f,%f,%f)\n", word, number, xyz[0], xyz[1], xyz[2]);
}

}  // namespace

int WriteToolOffsetsToCtl(int mode) {
  const char letter = mode == OFFSET_WRITE_H ? 'H' : 'D';
  const char word[2] = {letter, '\0'};
  const float* values = mode == OFFSET_WRITE_H ? gToolOffsets.hLength.data() : gToolOffsets.dRadius.data();
  const float* wears = mode == OFFSET_WRITE_H ? gToolOffsets.hWear.data() : gToolOffsets.dWear.data();
  std::vector<char> seen(TOOL_OFFSET_COUNT, 0);

  auto rewrite = [&](const std::string& text, std::string& out) {
    const char* line = text.c_str();
    int n = 0, start = 0;
    int cursor = MemoryValueCursor(line);
    if (cursor >= 0) {
      if (!MatchWordAt(line, cursor, word)) return false;
      if (!ParseEntryNumber(line, AdvanceCursor(line, cursor, 1), TOOL_OFFSET_COUNT, &n, &start)) return false;
    } else {
      // A bare "D1 5" line is an offset too; it must follow the memory like the
      // MEMORY form, or zeroing that offset would be lost on the next read.
      if (!MatchWordAt(line, 0, word)) return false;
      if (!ParseEntryNumber(line, 1, TOOL_OFFSET_COUNT, &n, &start) || start != 1) return false;
    }
    out = ToolEntryLine(letter, n, values[n], wears[n]);
    seen[n] = 1;
    return true;
  };
  auto append = [&](std::string& out) {
    for (int n = 1; n <= kToolEntryLast; ++n)
      if (!seen[n]) out += ToolEntryLine(letter, n, values[n], wears[n]);
  };
  return RewriteControllerFile(rewrite, append);
}

int WriteWorkOffsetsToCtl() {
  std::vector<char> seen(WORK_OFFSET_COUNT, 0);
  auto rewrite = [&](const std::string& text, std::string& out) {
    const char* line = text.c_str();
    const int cursor = MemoryValueCursor(line);
    if (cursor < 0) return false;
    int n = 0, start = 0;
    if (MatchWordAt(line, cursor, "WK")) {
      if (!ParseEntryNumber(line, AdvanceCursor(line, cursor, 2), WORK_OFFSET_COUNT, &n, &start) || n < 1)
        return false;
      out = WorkEntryLine("WK", n, gWorkOffsets.entries[n]);
      seen[n] = 1;
      return true;
    }
    if (MatchWordAt(line, cursor, "G5")) {
      if (!ParseEntryNumber(line, AdvanceCursor(line, cursor, 2), 10, &n, &start) || n < 4) return false;
      out = WorkEntryLine("G5", n, gWorkOffsets.entries[n - 3]);
      seen[n - 3] = 1;
      return true;
    }
    return false;
  };
  auto append = [&](std::string& out) {
    const bool standard = gController.dialect == DIALECT_STANDARD;
    for (int k = 1; k <= kWorkEntryLast; ++k) {
      if (seen[k]) continue;
      if (standard && k <= 6) out += WorkEntryLine("G5", k + 3, gWorkOffsets.entries[k]);
      else out += WorkEntryLine("WK", k, gWorkOffsets.entries[k]);
    }
  };
  return RewriteControllerFile(rewrite, append);
}
