#include "nc/reading_warnings.h"

#include <cstdio>

#include "kernel/program_flags.h"
#include "nc/nc_state.h"
#include "nc/notify_services.h"
#include "nc/run_logs.h"

NcReadingWarnings gNcReadingWarnings;

namespace {

std::string Text(const char* english, const char* japanese) { return gLanguageEnglish ? english : japanese; }

// The line being read: the main program's line at level 0, else the line of
// the level in force, named by its sub-program.
NcWarnedLine CurrentLine() {
  const NcReaderState& r = gNcReader;
  if (r.level <= 0 || r.level > NC_MAX_LEVEL) return {std::string(), r.lineNo, 0};
  return {std::string(r.levelName[r.level - 1]), r.levelLine[r.level], 0};
}

bool SameLine(const NcWarnedLine& a, const NcWarnedLine& b) {
  return a.lineNo == b.lineNo && a.program == b.program;
}

// Whether the line was named (or counted) before; remembers it when not.
bool SeenBefore(const NcWarnedLine& line) {
  NcReadingWarnings& w = gNcReadingWarnings;
  if (line.program.empty()) {
    // Main-program lines come in order: a line once passed is not read again.
    if (line.lineNo <= w.lastMainLine) return true;
    w.lastMainLine = line.lineNo;
    return false;
  }
  return !w.subprogramLines.insert({line.program, line.lineNo}).second;
}

std::string KindsText(uint32_t kinds) {
  std::string text;
  auto add = [&](uint32_t kind, const char* english, const char* japanese) {
    if (!(kinds & kind)) return;
    if (!text.empty()) text += Text("; ", "、");
    text += Text(english, japanese);
  };
  add(NC_WARNING_WORDS_AFTER_SEMICOLON, "the text after \";\" is read as NC words",
      "\";\"の後の文字がNCワードとして読まれます");
  add(NC_WARNING_LETTER_WITHOUT_NUMBER, "a letter without a number is read as 0",
      "数値のないアドレスは0として読まれます");
  add(NC_WARNING_CR_WITHOUT_LF, "a CR without LF: lines end only at LF or CR LF",
      "LFのないCR: 行末はLFかCR LFだけです");
  return text;
}

std::string LineLabel(const NcWarnedLine& line) {
  char label[NC_SUBPROGRAM_NAME_CAPACITY + 16];
  if (line.program.empty())
    std::snprintf(label, sizeof label, "(%d)", line.lineNo);
  else
    std::snprintf(label, sizeof label, "(%s:%d)", line.program.c_str(), line.lineNo);
  return label;
}

}  // namespace

void NoteReadingWarning(uint32_t kind) {
  NcReadingWarnings& w = gNcReadingWarnings;
  if (w.quiet > 0) return;
  const NcWarnedLine line = CurrentLine();
  // A line's further kinds join it while it is named in full.
  for (auto kept = w.lines.rbegin(); kept != w.lines.rend(); ++kept) {
    if (SameLine(*kept, line)) {
      kept->kinds |= kind;
      return;
    }
    if (line.program.empty()) break;  // only the last one can be the same main line
  }
  if (SeenBefore(line)) return;
  if (w.lines.size() < static_cast<std::size_t>(NC_WARNED_LINES_KEPT))
    w.lines.push_back({line.program, line.lineNo, kind});
  else
    ++w.moreLines;
}

void ClearReadingWarnings() {
  NcReadingWarnings& w = gNcReadingWarnings;
  w.lines.clear();
  w.moreLines = 0;
  w.lastMainLine = 0;
  w.subprogramLines.clear();
  w.moveRead = 0;
}

void ResetReadingWarningsGlobals() {
  ClearReadingWarnings();
  gNcReadingWarnings.quiet = 0;
}

bool HasReadingWarnings() { return !gNcReadingWarnings.lines.empty(); }

int ProgramReadNoMove() {
  return gNcReader.errorCode == NC_ERROR_NONE && !gNcReadingWarnings.moveRead ? 1 : 0;
}

std::vector<std::string> FormatReadingWarnings(int limit) {
  const NcReadingWarnings& w = gNcReadingWarnings;
  std::vector<std::string> out;
  const std::string warning = Text(" - Warning: ", " - 警告: ");
  for (const NcWarnedLine& line : w.lines) {
    if (static_cast<int>(out.size()) >= limit) break;
    out.push_back(LineLabel(line) + warning + KindsText(line.kinds));
  }
  const int64_t rest = w.moreLines + static_cast<int64_t>(w.lines.size()) - static_cast<int64_t>(out.size());
  if (rest > 0) {
    char text[128];
    std::snprintf(text, sizeof text, gLanguageEnglish ? "... and %lld more lines like these"
                                                      : "... ほかに同様の行が%lld行あります",
                  static_cast<long long>(rest));
    out.push_back(text);
  }
  return out;
}

std::string FormatNoMoveMessage() {
  return Text("Warning: no move was read from the NC program (NC words are read in upper case only, "
              "and lines end only at LF or CR LF).",
              "警告: NCプログラムから移動指令が読み取れませんでした(NCワードは大文字だけを読み、"
              "行末はLFかCR LFだけです)。");
}

void WriteReadingWarningsToLog(bool noMove) {
  for (const std::string& line : FormatReadingWarnings(NC_WARNED_LINES_KEPT)) WriteLogText("\n" + line);
  if (noMove) WriteLogText("\n" + FormatNoMoveMessage());
}

void ShowReadingWarnings(HWND window, const std::string& path, bool lines, bool noMove) {
  std::string text;
  if (lines)
    for (const std::string& line : FormatReadingWarnings(NC_WARNED_LINES_IN_BOX)) text += "\n" + line;
  if (noMove) text += "\n" + FormatNoMoveMessage();
  if (text.empty()) return;
  NotifyUser(window, path + "\n" + text, Text("Warning", "警告"), MB_OK | MB_ICONWARNING | MB_TOPMOST);
}

void ReportRunReadingWarnings(HWND window, int logMode, const std::string& path, bool ranToEnd) {
  const bool noMove = ranToEnd && ProgramReadNoMove();
  if (logMode)
    WriteReadingWarningsToLog(noMove);
  else
    ShowReadingWarnings(window, path, false, noMove);
}
