/*
 * Fills the verification report from a template, replacing each "$" name in it with a figure of
 * the run, or writes a fixed report when no template opens. WriteVerifyReport drives it: it builds
 * the path, opens a replacement file, and passes each template line to WriteVerifyTemplateLine,
 * which copies plain text and calls WriteVariable at a "$". WriteVariable answers with the number
 * of characters it used, and that moves the line on. The figures come from shared state, chiefly
 * gNcStats, which the run must have filled beforehand. The order of names in a template matters,
 * since $GCODEW clears flags that $GCODE reads later.
 */
#include "nc/verify_report.h"

#include <cerrno>
#include <cfloat>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/file_helpers.h"
#include "definitions/machine_table.h"
#include "definitions/nc_file_path.h"
#include "definitions/offset_memory.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/program_flags.h"
#include "kernel/removed_volume.h"
#include "nc/check_pass.h"
#include "nc/nc_state.h"
#include "nc/notify_services.h"
#include "nc/run_logs.h"
#include "platform/os/file_system.h"
#include "platform/os/text_file.h"

namespace {

constexpr int VERIFY_NAMING_AUTO = 2;
constexpr int VERIFY_CREATE_APPEND = 1;

// Values far outside int range are held at its ends rather than overflowing.
long long Truncated(double v) {
  // Only NaN differs from itself. It has to leave here, because it would fail both range tests and
  // converting it to an integer is undefined.
  if (!(v == v)) return 0;
  // The range tests come before the cast, as casting a double outside the target's range is
  // undefined too: 1e12 comes back as 2147483647.
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<long long>(v);
}
// The half is added before the fraction is cut, so 1234.5 gives 1235 and 1234.4 gives 1234.
long long Rounded(double v) { return Truncated(v + 0.5); }

// The format must hold exactly one conversion, of the %lld kind, since v is passed as long long.
void WriteInt(std::FILE* out, const char* format, long long v) { std::fprintf(out, format, v); }

// A figure beyond the range of doubles is held at its ends and one that is no
// number written as 0, as the whole figures are held at int's; each is written
// in full (the largest takes 314 characters with three decimals).
void WriteReal(std::FILE* out, const char* format, double v) {
  if (std::isnan(v)) v = 0.0;
  else if (std::isinf(v)) v = v > 0.0 ? DBL_MAX : -DBL_MAX;
  char text[400];
  FormatDouble(text, sizeof text, format, v);
  std::fputs(text, out);
}

void WriteTriple(std::FILE* out, const double v[3]) {
  std::fputc('(', out);
  for (int a = 0; a < 3; ++a) {
    if (a) std::fputc(',', out);
    WriteReal(out, "%9.3f", v[a]);
  }
  std::fputc(')', out);
}

// Uses count from 1 while the array counts from 0. Both formats fill the same width to keep the
// columns in line: use 3 gives "  3 | T05  |" with pot 5 and "  3 | T120 |" with pot 120.
void WriteUsePrefix(std::FILE* out, int use) {
  const int pot = gNcStats.useTool[use - 1];
  std::fprintf(out, pot >= 100 ? "%3d | T%3d |" : "%3d | T%02d  |", use, pot);
}

// One line per tool use, with the two length columns only for $EP_SUMMERY. Each line ends with its
// own line feed, so a template line holding just the variable leaves an empty line after the list.
void WriteUseLines(std::FILE* out, int withLengths) {
  const NcRunStatistics& s = gNcStats;
  // The second bound keeps the index within NC_STATS_MAX_USES even if useCount is larger.
  for (int u = 1; u <= s.useCount && u <= NC_STATS_MAX_USES; ++u) {
    WriteUsePrefix(out, u);
    if (withLengths)
      std::fprintf(out, " %8lld | %8lld |", Rounded(s.useFeedLength[u - 1]), Rounded(s.useLength[u - 1]));
    // Rounded stays within int range, so the narrowing loses nothing.
    WriteHoursMinutesSeconds(out, static_cast<int32_t>(Rounded(s.useTime[u - 1])));
    std::fputc('\n', out);
  }
}

// A file whose details cannot be read counts as 0 bytes.
uint64_t NcFileSize() {
  FileInfo info;
  return GetFileInfo(gNcFilePath, info) ? info.size : 0;
}

void WriteNcFileSize(std::FILE* out) {
  const uint64_t size = NcFileSize();
  // Up to 4294967295 the size is padded to nine columns. Above that the cast to unsigned would
  // drop the high bits, so the 64-bit value is printed.
  if (size > 0xFFFFFFFFull)
    std::fprintf(out, "%" PRIu64, size);
  else
    std::fprintf(out, "%9u", static_cast<unsigned>(size));
}

// Compares just the length of name, ignoring case, so a short name also matches the start of a
// longer one: "$LEN" fits "$LENR". Callers must therefore try the longer name first.
bool NameMatches(const char* at, const char* name) { return strncasecmp(at, name, std::strlen(name)) == 0; }

// Variables of the extents: maxCut / maxAll, less EXOFS or not.
struct ExtentVariable {
  const char* name;
  int useMax;
  // 1 takes the extents in maxCut or minCut, 0 those in maxAll or minAll.
  int cut;
  int lessExofs;
  int axis;
};

// The first match wins, so each longer name stands before its own beginning: with "$MAXX" ahead,
// "$MAXX2E" would print the wrong figure and leave "2E" in the text.
const ExtentVariable kMaxExtents[] = {
    {"$MAXX2E", 1, 1, 1, 0}, {"$MAXX2", 1, 1, 0, 0}, {"$MAXXE", 1, 0, 1, 0}, {"$MAXX", 1, 0, 0, 0},
    {"$MAXY2E", 1, 1, 1, 1}, {"$MAXY2", 1, 1, 0, 1}, {"$MAXYE", 1, 0, 1, 1}, {"$MAXY", 1, 0, 0, 1},
    {"$MAXZ2E", 1, 1, 1, 2}, {"$MAXZ2", 1, 1, 0, 2}, {"$MAXZE", 1, 0, 1, 2}, {"$MAXZ", 1, 0, 0, 2},
};
const ExtentVariable kMinExtents[] = {
    {"$MINX2E", 0, 1, 1, 0}, {"$MINX2", 0, 1, 0, 0}, {"$MINXE", 0, 0, 1, 0}, {"$MINX", 0, 0, 0, 0},
    {"$MINY2E", 0, 1, 1, 1}, {"$MINY2", 0, 1, 0, 1}, {"$MINYE", 0, 0, 1, 1}, {"$MINY", 0, 0, 0, 1},
    {"$MINZ2E", 0, 1, 1, 2}, {"$MINZ2", 0, 1, 0, 2}, {"$MINZE", 0, 0, 1, 2}, {"$MINZ", 0, 0, 0, 2},
};

// Leaves used untouched when no name fits, so WriteVariable can go on to its next test.
bool WriteExtent(std::FILE* out, const char* at, const ExtentVariable* table, std::size_t count, std::size_t& used) {
  const NcRunStatistics& s = gNcStats;
  for (std::size_t i = 0; i < count; ++i) {
    const ExtentVariable& v = table[i];
    if (!NameMatches(at, v.name)) continue;
    const double* values = v.useMax ? (v.cut ? s.maxCut : s.maxAll) : (v.cut ? s.minCut : s.minAll);
    double value = values[v.axis];
    // With a maximum of 150 and an EXOFS of 20 on that axis, the "E" form writes 130.
    if (v.lessExofs) value -= gWorkOffsets.entries[WORK_OFFSET_EXOFS][v.axis];
    WriteReal(out, "%9.3f", value);
    used = std::strlen(v.name);
    return true;
  }
  return false;
}

// Writes the value of the variable at "$" and returns how many characters of
// the line it takes; 0 when no name matches.
std::size_t WriteVariable(std::FILE* out, const char* at) {
  const NcRunStatistics& s = gNcStats;
  std::size_t used = 0;
  auto is = [&](const char* name) {
    if (!NameMatches(at, name)) return false;
    used = std::strlen(name);
    return true;
  };
  // Each part is rounded before adding, so the total agrees with the parts printed by $LEN1 and
  // $LEN2: 10.5 and 20.5 print as 11 and 21, and $LEN as 32, not 31.
  const long long len = Rounded(s.g00Length) + Rounded(s.moveLength);
  const long long time = Rounded(s.g00Time) + Rounded(s.moveTime);
  auto hms = [&](long long seconds) { WriteHoursMinutesSeconds(out, static_cast<int32_t>(seconds)); };

  // The first fitting name ends the chain, so a new name must go before any that is its beginning,
  // as $TIMER stands before $TIME and $TIM comes after them all. The WriteExtent branches are
  // empty because the call in the condition has already written the value and set used.
  if (is("$DCODE")) WriteUsedCodeList(out, 1, 999, s.dUsed, NC_USED_OFFSET_NUMBERS);
  else if (is("$HCODE")) WriteUsedCodeList(out, 1, 999, s.hUsed, NC_USED_OFFSET_NUMBERS);
  else if (is("$TCODE"))
    WriteUsedCodeList(out, 1, gToolTable.maxMagazine, gToolTable.usedFlags.data(), gToolTable.usedFlags.size());
  else if (gController.dialect == DIALECT_STANDARD && is("$GCODEW")) {
    // The flags cleared below belong to the run's statistics, not to a copy, so a second $GCODEW
    // writes "None" unless they are set again.
    WriteUsedCodeList(out, 54, 59, s.gUsed, NC_USED_CODE_NUMBERS);
    // Listed once: a later $GCODE leaves the work-coordinate codes out.
    for (int g = 54; g <= 59; ++g) gNcStats.gUsed[g] = 0;
  } else if (is("$GCODE")) WriteUsedCodeList(out, 0, 199, s.gUsed, NC_USED_CODE_NUMBERS);
  else if (is("$MCODE")) WriteUsedCodeList(out, 0, 199, s.mUsed, NC_USED_CODE_NUMBERS);
  else if (is("$NC")) std::fputs(gNcFilePath.c_str(), out);
  else if (is("$TTL")) std::fputs(gDefinitionFiles[DEF_FILE_TTL].path.c_str(), out);
  else if (is("$CTL")) std::fputs(gDefinitionFiles[DEF_FILE_CTL].path.c_str(), out);
  else if (is("$MTL")) std::fputs(gDefinitionFiles[DEF_FILE_MTL].path.c_str(), out);
  else if (is("$LENR")) WriteInt(out, "%7lld", Rounded(s.rapidLength));
  else if (is("$LENF")) WriteInt(out, "%7lld", Rounded(s.feedLength));
  else if (is("$LEN1")) WriteInt(out, "%7lld", Rounded(s.g00Length));
  else if (is("$LEN2")) WriteInt(out, "%7lld", Rounded(s.moveLength));
  else if (is("$LEN")) WriteInt(out, "%7lld", len);
  else if (is("$EP_INFO")) WriteUseLines(out, 0);
  else if (is("$EP_SUMMERY")) WriteUseLines(out, 1);
  else if (is("$TIMER")) WriteInt(out, "%7lld", Rounded(s.rapidTime));
  else if (is("$TIMEF")) WriteInt(out, "%7lld", Rounded(s.feedTime));
  else if (is("$TIME1")) WriteInt(out, "%7lld", Rounded(s.g00Time));
  else if (is("$TIME2")) WriteInt(out, "%7lld", Rounded(s.moveTime));
  else if (is("$TIME")) WriteInt(out, "%7lld", time);
  else if (is("$TIMR")) hms(Rounded(s.rapidTime));
  else if (is("$TIMF")) hms(Rounded(s.feedTime));
  else if (is("$TIM1")) hms(Rounded(s.g00Time));
  else if (is("$TIM2")) hms(Rounded(s.moveTime));
  else if (is("$TIM")) hms(time);
  else if (WriteExtent(out, at, kMaxExtents, std::size(kMaxExtents), used)) {
  } else if (is("$MAXS")) WriteInt(out, "%8lld", Truncated(s.maxSpindle));
  else if (WriteExtent(out, at, kMinExtents, std::size(kMinExtents), used)) {
  } else if (is("$MAXF2")) WriteInt(out, "%7lld", Truncated(s.maxCutFeed));
  else if (is("$MAXF")) WriteInt(out, "%7lld", Truncated(s.maxFeed));
  else if (is("$MINF")) WriteInt(out, "%7lld", Truncated(s.minFeed));
  else if (is("$RAPIDFEEDRATE")) {
    // kNoRapidFeedrate marks that no rate is set, so a word is written instead of a figure.
    if (gDefineSettings.rapidFeedrate == kNoRapidFeedrate) std::fputs("NO", out);
    else WriteInt(out, "%7lld", Truncated(gDefineSettings.rapidFeedrate));
  } else if (is("$RAPIDFX")) WriteInt(out, "%7lld", Truncated(gMachine.rapid[0]));
  else if (is("$RAPIDFY")) WriteInt(out, "%7lld", Truncated(gMachine.rapid[1]));
  else if (is("$RAPIDFZ")) WriteInt(out, "%7lld", Truncated(gMachine.rapid[2]));
  else if (is("$SIZE")) WriteNcFileSize(out);
  else if (is("$LINES")) std::fprintf(out, "%8d", gNcReader.totalLines);
  else if (is("$EXOFS")) WriteTriple(out, gWorkOffsets.entries[WORK_OFFSET_EXOFS]);
  else if (is("$G5")) {
    // Always five characters from the "$": the digit and one more.
    const char digit = at[3];
    // $G54 to $G59 map to entries 1 to 6: for "$G57" the digit 7 less 3 gives entry 4. Another
    // character here writes nothing, yet the five characters are still taken.
    if (digit >= '4' && digit <= '9') WriteTriple(out, gWorkOffsets.entries[digit - '0' - 3]);
    used = 5;
  } else if (is("$WK")) {
    if (at[3] >= '0' && at[3] <= '9') {
      // Numbers outside the table (0..200) address no entry.
      const long n = std::strtol(at + 3, nullptr, 10);
      if (n >= 0 && n < WORK_OFFSET_COUNT) WriteTriple(out, gWorkOffsets.entries[n]);
    }
    // Two digits fill the five characters; after a single digit the next character is taken as
    // well, even the line feed, which WriteVerifyTemplateLine then puts back.
    used = 5;
  } else if (is("$VOLUME")) {
    // The volume is computed only when a template asks for it, and before the total is read.
    ComputeRemovedVolume();
    WriteReal(out, "%.3f", gRemovedVolumeTotal);
  }
  return used;
}

void WriteFixedReport(std::FILE* out) {
  const NcRunStatistics& s = gNcStats;
  const bool english = gLanguageEnglish != 0;
  const long long time = Rounded(s.g00Time) + Rounded(s.moveTime);
  // The extents follow the grid's axis mapping: with gridColumnAxis at 1, the figure after "X:" is
  // that of axis 1. The template's $MAXX names use the fixed indices instead.
  const int axes[3] = {gAxisMapping.gridColumnAxis, gAxisMapping.gridRowAxis, gAxisMapping.gridHeightAxis};
  std::fprintf(out, english ? "<<< \"%s\" Cutting Information >>>\n" : "<<< \"%s\" の加工情報出力 >>>\n",
               gNcFilePath.c_str());
  std::fputs(english ? "※:\"verify_form.def\" is not found.\n"
                     : "※:\"verify_form.def\"が見つかりません。一部適当に出力しておきます。\n",
             out);
  // These two lengths are the figures of $LEN1 and $LEN2, and the time below is that of $TIME.
  std::fprintf(out, english ? "Length of Rapid Path:%7lld\n" : "早送り長さ:%7lld\n", Rounded(s.g00Length));
  std::fprintf(out, english ? "Length of Feed Path:%7lld\n" : "切削送り長さ:%7lld\n", Rounded(s.moveLength));
  std::fprintf(out, english ? "Time:%7lld\n" : "全加工時間:%7lld\n", time);
  const char* labels[2][2] = {{"Maximum X:", "Minimum X:"}, {"最大 X:", "最小 X:"}};
  for (int side = 0; side < 2; ++side) {
    const double* values = side == 0 ? s.maxAll : s.minAll;
    std::fputs(labels[english ? 0 : 1][side], out);
    WriteReal(out, "%9.3f", values[axes[0]]);
    std::fputs(" ,Y:", out);
    WriteReal(out, "%9.3f", values[axes[1]]);
    std::fputs(" ,Z:", out);
    WriteReal(out, "%9.3f", values[axes[2]]);
    std::fputc('\n', out);
  }
}

// Tries the bare name first, then the program's folder. An empty stream tells the caller to write
// the fixed report.
FileStream OpenTemplate() {
  FileStream in = OpenFileStream(kVerifyTemplateName, "r");
  if (in) return in;
  std::string path;
  if (JoinPath(gProgramDirectory, kVerifyTemplateName, path)) in = OpenFileStream(path, "r");
  return in;
}

}  // namespace

// Lists the numbers from first to last whose flag is exactly 1: flags at 1, 5 and 12 give
// "01,05,12". The range is cut to the array, and null flags or no hit give "None".
void WriteUsedCodeList(std::FILE* out, int first, int last, const uint8_t* flags, std::size_t count) {
  bool any = false;
  for (int n = first < 0 ? 0 : first; n <= last && flags != nullptr && static_cast<std::size_t>(n) < count; ++n) {
    if (flags[n] != 1) continue;
    std::fprintf(out, any ? ",%02d" : "%02d", n);
    any = true;
  }
  if (!any) std::fputs("None", out);
}

// 3725 seconds are written as " 01:02:05", with the leading blank.
void WriteHoursMinutesSeconds(std::FILE* out, int32_t s) {
  const int32_t hours = s / 3600;
  std::fprintf(out, hours >= 100 ? " %d:%02d:%02d" : " %02d:%02d:%02d", hours, s % 3600 / 60, s % 60);
}

// For "L=$LEN mm" and a length of 120, "L=" is copied, WriteVariable writes "    120" and returns
// 4, and copying resumes at " mm". A "$" cannot be escaped: "$$5" comes out as "5".
void WriteVerifyTemplateLine(std::FILE* out, const char* line) {
  const std::size_t length = std::strlen(line);
  std::size_t i = 0;
  while (i < length) {
    if (line[i] != '$') {
      std::fputc(line[i++], out);
      continue;
    }
    std::size_t used = WriteVariable(out, line + i);
    // An unknown name drops the "$" and the character after it.
    if (used == 0) used = 2;
    i += used;
    // used may reach past the end, so i is compared with >=. "$G54" and its line feed are five
    // characters, all taken, and the line feed is written here.
    if (i >= length) {
      // The variable took the line's end (or the line had none).
      std::fputc('\n', out);
      break;
    }
  }
}

// In automatic naming the report lies beside the NC program: "/nc/O100.nc" with suffix "txt" gives
// "/nc/O100_verify.txt". Otherwise it is "verify." plus the suffix in verifyDir. Returns 0 when
// the path cannot be built.
int BuildVerifyReportPath(std::string& out) {
  const OutputDataSettings& o = gOutputDataSettings;
  if (o.namingModeVerify != VERIFY_NAMING_AUTO) return JoinPath(o.verifyDir, "verify." + o.verifySuffix, out);
  std::string path = gNcFilePath;
  // The search runs from the end and stops at the first separator, so a dot in a folder name is
  // not mistaken for an extension: "/nc/part.v2/O100" keeps its whole name.
  for (std::size_t i = path.size(); i-- > 0;) {
    if (path[i] == '/' || path[i] == '\\') break;
    if (path[i] == '.') {
      path.erase(i);
      break;
    }
  }
  path += "_verify." + o.verifySuffix;
  if (path.size() > static_cast<std::size_t>(MAX_PATH_LENGTH)) {
    out.clear();
    return 0;
  }
  out = path;
  return 1;
}

void WriteVerifyReport(HWND window, int doNotOpen) {
  std::string path;
  // A new version of the report replaces it (or the reports it is appended
  // to) only once it is whole: a failed write leaves the file as it was.
  ReplacementFile report;
  const int append = gOutputDataSettings.createModeVerify == VERIFY_CREATE_APPEND;
  if (!BuildVerifyReportPath(path)) {
    // Unattended work never waits on this box: it goes to the batch log. The
    // report's name is too long to hold: the program it is named after stands in.
    ReportWriteProtect(window, gNcFilePath, ENAMETOOLONG);
    return;
  }
  if (!OpenOutputFile(append, path, gOutputDataSettings.verifyDir, report)) {
    // errno is handed on at once, before another call can overwrite it.
    ReportWriteProtect(window, path, errno);
    return;
  }
  if (FileStream form = OpenTemplate()) {
    // Left in place, the mark would be copied into the report as text.
    SkipByteOrderMark(form.get());
    // A template line longer than VERIFY_TEMPLATE_LINE_MAX arrives in several pieces, each handled
    // on its own.
    char line[VERIFY_TEMPLATE_LINE_MAX + 1];
    while (std::fgets(line, sizeof line, form.get())) {
      // Templates written on Windows end their lines in CR LF; the report uses LF.
      const std::size_t n = std::strlen(line);
      if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') line[n - 2] = '\n', line[n - 1] = '\0';
      WriteVerifyTemplateLine(report.Stream(), line);
    }
  } else {
    WriteFixedReport(report.Stream());
  }
  // Until this succeeds the report under its final name is unchanged, so on failure there is
  // nothing new to open and the method ends.
  if (!report.Commit()) {
    ReportWriteError(window, path, errno);
    return;
  }
  if (!doNotOpen) OpenFileForUser(window, path);
}
