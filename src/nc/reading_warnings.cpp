/*
 * Findings made while an NC program is read are gathered in one shared store, gNcReadingWarnings,
 * and later worded for the log or a message box. The noting functions take the line from
 * gNcReader; their lists stop at a fixed size, after which a counter goes on. Missing tools and
 * rapid cuts also mark the program as faulty, even past that size. The formatting functions read
 * the store without changing it, so they can run repeatedly. ClearReadingWarnings has to run
 * before a pass, or lines and pots of the last one would count as known.
 */
#include "nc/reading_warnings.h"

#include <cstdio>

#include "definitions/tool_table.h"
#include "kernel/program_flags.h"
#include "nc/alarms.h"
#include "nc/nc_state.h"
#include "nc/notify_services.h"
#include "nc/run_logs.h"

NcReadingWarnings gNcReadingWarnings;

namespace {

std::string Text(const char* english, const char* japanese) { return gLanguageEnglish ? english : japanese; }

// format holds one or two "%s" for a and b.
std::string Printf(const char* format, const std::string& a, const std::string& b = std::string()) {
  char text[256];
  std::snprintf(text, sizeof text, format, a.c_str(), b.c_str());
  return text;
}

// The line being read: the main program's line at level 0, else the line of
// the level in force, named by its sub-program.
NcWarnedLine CurrentLine() {
  const NcReaderState& r = gNcReader;
  // The two arrays are offset by one: level 1 has its name in levelName[0] and its line in
  // levelLine[1].
  if (r.level <= 0 || r.level > NC_MAX_LEVEL) return {std::string(), r.lineNo, 0, {}};
  return {std::string(r.levelName[r.level - 1]), r.levelLine[r.level], 0, {}};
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

// The kept line being read, or nullptr when the line was named before (or is
// only counted); a line not met yet is kept or counted now.
NcWarnedLine* LineToNote() {
  NcReadingWarnings& w = gNcReadingWarnings;
  const NcWarnedLine line = CurrentLine();
  // A line's further words join it while it is named in full.
  for (auto kept = w.lines.rbegin(); kept != w.lines.rend(); ++kept) {
    // This search comes before SeenBefore, which answers true for a kept line and would drop its
    // further words.
    if (SameLine(*kept, line)) return &*kept;
    if (line.program.empty()) break;  // only the last one can be the same main line
  }
  // SeenBefore also enters the line, so one past the limit raises moreLines once, however many
  // words it has.
  if (SeenBefore(line)) return nullptr;
  if (w.lines.size() >= static_cast<std::size_t>(NC_WARNED_LINES_KEPT)) {
    ++w.moreLines;
    return nullptr;
  }
  w.lines.push_back(line);
  // Valid until the next push_back, which may move the elements; the callers use it at once.
  return &w.lines.back();
}

std::string WordText(const NcReadWord& word) {
  switch (word.kind) {
    case NC_WARNING_WORDS_AFTER_SEMICOLON:
      return Printf(gLanguageEnglish ? "%s read after ;" : "\";\"の後の%sを読みました", word.text);
    case NC_WARNING_LETTER_WITHOUT_NUMBER: {
      std::string text = Printf(gLanguageEnglish ? "%s read as %s0" : "%sを%s0として読みました", word.text, word.text);
      if (word.madeRapid) text += Text(": the move is a rapid", "(早送りになります)");
      return text;
    }
    case NC_WARNING_G_CODE_PASSED_OVER:
      return Printf(gLanguageEnglish ? "%s is passed over" : "%sは読み飛ばします", word.text);
    default:
      return std::string();
  }
}

std::string LineText(const NcWarnedLine& line) {
  std::string text;
  auto add = [&](const std::string& part) {
    if (!text.empty()) text += Text("; ", "、");
    text += part;
  };
  if (line.kinds & NC_WARNING_CR_WITHOUT_LF)
    add(Text("a CR without LF: lines end only at LF or CR LF", "LFのないCR: 行末はLFかCR LFだけです"));
  for (const NcReadWord& word : line.words) add(WordText(word));
  return text;
}

std::string LineLabel(const std::string& program, int32_t lineNo) {
  // The 16 extra bytes hold the brackets, the colon, an int32_t of up to 11 characters and the
  // terminator.
  char label[NC_SUBPROGRAM_NAME_CAPACITY + 16];
  if (program.empty())
    std::snprintf(label, sizeof label, "(%d)", lineNo);
  else
    std::snprintf(label, sizeof label, "(%s:%d)", program.c_str(), lineNo);
  return label;
}

std::string PotName(int32_t pot) {
  char name[16];
  std::snprintf(name, sizeof name, "T%02d", pot);
  return name;
}

std::string ToolAlarmText(const NcToolAlarm& alarm) {
  const std::string missing = PotName(alarm.pot);
  if (alarm.verifiedPot <= 0)
    return Printf(gLanguageEnglish ? "%s is not in the tool table: the section is verified without a tool"
                                   : "%sは工具テーブルにありません: この区間は工具なしで検証します",
                  missing);
  return Printf(gLanguageEnglish ? "%s is not in the tool table: the section is verified with %s"
                                 : "%sは工具テーブルにありません: この区間は%sで検証します",
                missing, PotName(alarm.verifiedPot));
}

std::string CountedRest(const char* english, const char* japanese, int64_t rest) {
  char text[128];
  std::snprintf(text, sizeof text, gLanguageEnglish ? english : japanese, static_cast<long long>(rest));
  return text;
}

bool PotDefined(int32_t pot) {
  const ToolTable& t = gToolTable;
  // The range is checked before the table is indexed; pot 0 counts as undefined.
  return pot > 0 && pot < static_cast<int32_t>(t.tools.size()) && t.tools[pot].defined;
}

}  // namespace

void NoteReadingWarning(uint32_t kind) {
  if (gNcReadingWarnings.quiet > 0) return;
  // Set ahead of the line lookup, so FormatNoMoveMessage can give this reason even when the line
  // is already known or past the limit.
  if (kind & NC_WARNING_CR_WITHOUT_LF) gNcReadingWarnings.crWithoutLf = 1;
  if (NcWarnedLine* line = LineToNote()) line->kinds |= kind;
}

void NoteReadWord(uint32_t kind, const std::string& text, bool madeRapid) {
  if (gNcReadingWarnings.quiet > 0) return;
  NcWarnedLine* line = LineToNote();
  if (line == nullptr) return;
  line->kinds |= kind;
  line->words.push_back({kind, text, madeRapid ? 1 : 0});
}

void NotePassedOverGCode(const std::string& code) {
  NcReadingWarnings& w = gNcReadingWarnings;
  // quiet is tested first: a code inserted during a quiet scan would count as named and go
  // unreported for the rest of the pass.
  if (w.quiet > 0 || !w.passedOverCodes.insert(code).second) return;
  NoteReadWord(NC_WARNING_G_CODE_PASSED_OVER, code, false);
}

void NoteMissingTool(int32_t pot) {
  NcReadingWarnings& w = gNcReadingWarnings;
  // Once per pot: a later line that selects the same pot adds no alarm. quiet is not consulted
  // here.
  if (!w.missingPots.insert(pot).second) return;
  // The section is cut, timed and reported with another tool than the one asked for.
  NoteProgramFault();
  const NcWarnedLine line = CurrentLine();
  if (w.toolAlarms.size() >= static_cast<std::size_t>(NC_WARNED_LINES_KEPT)) {
    ++w.moreToolAlarms;
    return;
  }
  // 0 makes ToolAlarmText say that the section is verified without a tool.
  const int32_t verified = PotDefined(gCurrentToolNo) ? gCurrentToolNo : 0;
  w.toolAlarms.push_back({line.program, line.lineNo, pot, verified});
}

void NoteOptimisedRapidCut() {
  NcReadingWarnings& w = gNcReadingWarnings;
  const NcWarnedLine line = CurrentLine();
  // Keyed by line, so a rapid in a repeated sub-program gives one alarm. Lines past the limit are
  // entered too and raise moreRapidCuts once.
  if (!w.rapidCutLines.insert({line.program, line.lineNo}).second) return;
  NoteProgramFault();
  if (w.rapidCuts.size() >= static_cast<std::size_t>(NC_WARNED_LINES_KEPT)) {
    ++w.moreRapidCuts;
    return;
  }
  // Worded now and stored, unlike the tool alarms, which take the language in force when they are
  // formatted.
  w.rapidCuts.push_back({line.program, line.lineNo, FormatAlarmMessage(ALARM_G00_INTERFERENCE, 1)});
}

// quiet is left alone here; ResetReadingWarningsGlobals is what sets it to 0.
void ClearReadingWarnings() {
  NcReadingWarnings& w = gNcReadingWarnings;
  w.lines.clear();
  w.moreLines = 0;
  w.lastMainLine = 0;
  w.subprogramLines.clear();
  w.moveRead = 0;
  w.bareLetters = 0;
  w.lowerCaseLetters = 0;
  w.crWithoutLf = 0;
  w.passedOverCodes.clear();
  w.toolAlarms.clear();
  w.moreToolAlarms = 0;
  w.missingPots.clear();
  w.rapidCuts.clear();
  w.moreRapidCuts = 0;
  w.rapidCutLines.clear();
}

void ResetReadingWarningsGlobals() {
  ClearReadingWarnings();
  gNcReadingWarnings.quiet = 0;
}

bool HasReadingWarnings() {
  const NcReadingWarnings& w = gNcReadingWarnings;
  // The counters need no test: they grow once their list is full, so it is not empty then.
  return !w.lines.empty() || !w.toolAlarms.empty() || !w.rapidCuts.empty();
}

int ProgramReadNoMove() {
  return gNcReader.errorCode == NC_ERROR_NONE && !gNcReadingWarnings.moveRead ? 1 : 0;
}

namespace {

std::vector<std::string> FormatToolAlarms(int limit) {
  const NcReadingWarnings& w = gNcReadingWarnings;
  std::vector<std::string> out;
  for (const NcToolAlarm& alarm : w.toolAlarms) {
    if (static_cast<int>(out.size()) >= limit) break;
    out.push_back(LineLabel(alarm.program, alarm.lineNo) + " - " + ToolAlarmText(alarm));
  }
  // Kept alarms not shown plus those just counted: with 100 kept, 7 more and a limit of 20 this is
  // 87. Taken before the summary line is added, which would otherwise count as an alarm.
  const int64_t rest = w.moreToolAlarms + static_cast<int64_t>(w.toolAlarms.size()) - static_cast<int64_t>(out.size());
  if (rest > 0)
    out.push_back(CountedRest("... and %lld more tools not in the tool table", "... ほかに工具テーブルにない工具が%lld本あります",
                              rest));
  const std::string fed = Text(": the optimised program feeds this move", ": 最適化NCではこの移動を切削送りにします");
  // Rapids have their own count, because out already holds the tool alarms and the limit applies
  // to each group by itself.
  std::size_t rapids = 0;
  for (const NcRapidCutAlarm& alarm : w.rapidCuts) {
    if (static_cast<int>(rapids) >= limit) break;
    out.push_back(LineLabel(alarm.program, alarm.lineNo) + " - " + alarm.text + fed);
    ++rapids;
  }
  const int64_t restRapids = w.moreRapidCuts + static_cast<int64_t>(w.rapidCuts.size()) - static_cast<int64_t>(rapids);
  if (restRapids > 0)
    out.push_back(CountedRest("... and %lld more rapids into the stock", "... ほかにストックへの早送りが%lld箇所あります",
                              restRapids));
  return out;
}

std::vector<std::string> FormatWarnedLines(int limit) {
  const NcReadingWarnings& w = gNcReadingWarnings;
  std::vector<std::string> out;
  const std::string warning = Text(" - Warning: ", " - 警告: ");
  for (const NcWarnedLine& line : w.lines) {
    if (static_cast<int>(out.size()) >= limit) break;
    out.push_back(LineLabel(line.program, line.lineNo) + warning + LineText(line));
  }
  const int64_t rest = w.moreLines + static_cast<int64_t>(w.lines.size()) - static_cast<int64_t>(out.size());
  if (rest > 0) out.push_back(CountedRest("... and %lld more lines like these", "... ほかに同様の行が%lld行あります", rest));
  return out;
}

}  // namespace

// Three groups, each with up to limit lines and one for the rest: a limit of 20 gives at most 63
// strings, alarms first.
std::vector<std::string> FormatReadingWarnings(int limit) {
  std::vector<std::string> out = FormatToolAlarms(limit);
  for (std::string& line : FormatWarnedLines(limit)) out.push_back(std::move(line));
  return out;
}

std::string FormatNoMoveMessage() {
  const NcReadingWarnings& w = gNcReadingWarnings;
  // The reading rules are named only where the program gave them something
  // to pass over: an upper-case program without moves simply has none.
  std::string reasons;
  if (w.lowerCaseLetters) reasons = Text("NC words are read in upper case only", "NCワードは大文字だけを読み");
  if (w.crWithoutLf) {
    if (!reasons.empty()) reasons += Text(", and ", "、");
    reasons += Text("lines end only at LF or CR LF", "行末はLFかCR LFだけです");
  }
  // With both reasons the English text ends in "(NC words are read in upper case only, and lines
  // end only at LF or CR LF)."
  std::string text = Text("Warning: no move was read from the NC program", "警告: NCプログラムから移動指令が読み取れませんでした");
  if (!reasons.empty()) text += Text(" (", "(") + reasons + Text(")", ")");
  return text + Text(".", "。");
}

void WriteReadingWarningsToLog(bool noMove) {
  // The line feed leads, because the record written so far may still be open; CloseLogFile or the
  // next stamp ends the last line.
  for (const std::string& line : FormatReadingWarnings(NC_WARNED_LINES_KEPT)) WriteLogText("\n" + line);
  if (noMove) WriteLogText("\n" + FormatNoMoveMessage());
}

void ShowReadingWarnings(HWND window, const std::string& path, bool lines, bool noMove) {
  std::string text;
  for (const std::string& line : FormatToolAlarms(NC_WARNED_LINES_IN_BOX)) text += "\n" + line;
  // Taken before the warnings are added, so that the alarm caption and icon depend on missing
  // tools and rapid cuts alone.
  const bool alarms = !text.empty();
  if (lines)
    for (const std::string& line : FormatWarnedLines(NC_WARNED_LINES_IN_BOX)) text += "\n" + line;
  if (noMove) text += "\n" + FormatNoMoveMessage();
  if (text.empty()) return;
  const std::string caption = alarms ? Text("Alarm", "アラーム") : Text("Warning", "警告");
  NotifyUser(window, path + "\n" + text, caption, MB_OK | (alarms ? MB_ICONSTOP : MB_ICONWARNING) | MB_TOPMOST);
}

void ReportRunReadingWarnings(HWND window, int logMode, const std::string& path, bool ranToEnd) {
  // A run that stopped early may not have reached its moves, so their absence proves nothing.
  const bool noMove = ranToEnd && ProgramReadNoMove();
  if (logMode)
    WriteReadingWarningsToLog(noMove);
  else
    ShowReadingWarnings(window, path, false, noMove);
}
