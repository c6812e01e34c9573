// The line source and the stop checks.
#include "nc/nc_line_source.h"

#include <cstring>

#include "definitions/controller_table.h"
#include "definitions/plugin_tables.h"
#include "definitions/settings.h"
#include "nc/display_services.h"
#include "nc/editor_services.h"
#include "nc/interpreter_services.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/nc_words.h"
#include "nc/subprogram_calls.h"
#include "platform/os/text_file.h"
#include "nc/pending_moves.h"
#include "nc/reader_path.h"
#include "nc/reading_warnings.h"
#include "kernel/program_flags.h"

namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlankLine(const char* line) {
  for (; *line != '\0'; ++line)
    if (*line != ' ' && *line != '\t' && *line != '\r' && *line != '\n') return false;
  return true;
}

// The end of the main file or of the plug-in's records.
int EndOfInput() {
  NcReaderState& r = gNcReader;
  // The start character is expected before the program, not as the end of
  // a file that holds nothing after it: such a program never started.
  if (gReaderPluginIndex < 0 && gController.eorChar != ' ' && r.programStarted && !r.linesAfterStart &&
      r.startLineNo > 1)
    r.programStarted = 0;
  gNcModal.incremental = 0;
  // Points or buffered lines still wait to be handed out, so the run drains them before it counts
  // as ended.
  const bool pending = gNcPendingMoves.pointCount > 0 || gNcLookAhead.lineCount != 0;
  gNcReader.readState = pending ? NC_READ_DRAINING : NC_READ_END;
  return 0;
}

// Leaves sub-program level L (the one in force) after its last line.
void CloseLevelAtEnd() {
  NcReaderState& r = gNcReader;
  const int32_t level = r.level;
  r.levelFile[level].reset();
  r.levelInMemory[level] = 0;
  r.levelOffset[level] = 0;
  // The next read goes on one level down, from the file position or store offset that level had
  // reached.
  r.level = level - 1;
}

bool EditorFollows() { return gRunMode > 0 && LineEditorLinked() != 0; }

// Level 0: the next piece of the main file. 0 at its end.
int ReadMainFilePiece() {
  NcReaderState& r = gNcReader;
  if (!r.mainFile) return 0;
  // A byte order mark can only stand before the first line, which the line counter at 0 marks.
  if (r.lineNo == 0) SkipByteOrderMark(r.mainFile.get());
  const int32_t n = ReadNcLinePiece(r.mainFile.get(), r.lineText);
  if (n == 0) return 0;
  // EndOfInput reads this flag to tell a program with content from a start character with nothing
  // after it.
  if (r.programStarted && !IsBlankLine(r.lineText)) r.linesAfterStart = 1;
  ++r.lineNo;
  // During compensation the line read runs ahead of the block handed out, so reading does not
  // count blocks then.
  if (gNcLookAhead.compState == COMP_STATE_OFF) ++r.blockNo;
  // With lines in the PRE READ buffer the editor follows the shown line through
  // AdvanceBufferedLine, not the line read here.
  if (EditorFollows() && (gController.preRead == 0 || gNcLookAhead.lineCount == 0))
    FollowLineEditor(r.lineNo);
  r.lineLength = n;
  if (gDefineSettings.progressBar) AddNcProgress(n);
  return 1;
}

// A level held in the program store: its next stored piece. 0 at the end of
// the store, which ends the sub-program like the end of its file.
int ReadMemoryPiece() {
  NcReaderState& r = gNcReader;
  const int32_t level = r.level;
  const int32_t k = r.levelSubprogram[level];
  const std::vector<char>& text = gNcSubprograms.text;
  if (k < 0 || k >= gNcSubprograms.count) return 0;
  // The level's offset counts from the start of its sub-program, not from the start of the store.
  const std::size_t at = static_cast<std::size_t>(gNcSubprograms.startOffsets[k]) +
                         static_cast<std::size_t>(r.levelOffset[level]);
  if (at >= text.size()) return 0;
  const char* piece = text.data() + at;
  const std::size_t stored = strnlen(piece, text.size() - at);
  // Two bytes stay free for the line feed and the terminator added below.
  const std::size_t kept = stored < NC_LINE_CAPACITY - 2 ? stored : NC_LINE_CAPACITY - 2;
  std::memcpy(r.lineText, piece, kept);
  r.lineText[kept] = '\n';
  r.lineText[kept + 1] = '\0';
  ++r.levelLine[level];
  r.shownLineNo = r.levelLine[level];
  if (gNcLookAhead.compState == COMP_STATE_OFF) ++r.blockNo;
  r.lineLength = static_cast<int32_t>(kept + 1);
  if (EditorFollows() && LineEditorJumps()) {
    // Offset 0 marks the first piece of the sub-program, where the editor has to jump; the offset
    // may therefore move on only after this test.
    if (r.levelOffset[level] == 0)
      JumpLineEditor(r.shownLineNo);
    else
      FollowLineEditor(r.shownLineNo);
  }
  // Steps by the stored length and its terminator, not by the kept length, so text cut off above
  // is dropped and does not come back as the next piece.
  r.levelOffset[level] += static_cast<int32_t>(stored + 1);
  return 1;
}

// A level read from its sub-program file. 0 at its end.
int ReadLevelFilePiece() {
  NcReaderState& r = gNcReader;
  const int32_t level = r.level;
  if (!r.levelFile[level]) return 0;
  if (r.levelLine[level] == 0) SkipByteOrderMark(r.levelFile[level].get());
  const int32_t n = ReadNcLinePiece(r.levelFile[level].get(), r.lineText);
  if (n == 0) return 0;
  ++r.levelLine[level];
  if (gNcLookAhead.compState == COMP_STATE_OFF) ++r.blockNo;
  r.lineLength = n;
  return 1;
}

// The record is fetched first because the call sets pluginBlockNo, which numbers the line; at 0
// the line counter simply goes up by one. Counters and progress have moved even when the call
// reports no further record.
int ReadPluginLine() {
  NcReaderState& r = gNcReader;
  int32_t result = 0;
  ReadPluginPathRecord(result);
  const ReaderPlugin* plugin = ActiveReaderPlugin();
  if (plugin != nullptr && plugin->totalBlock != nullptr) AddNcProgress(1);
  const int32_t number = r.pluginBlockNo != 0 ? r.pluginBlockNo : r.lineNo + 1;
  r.lineNo = number;
  if (gNcLookAhead.compState == COMP_STATE_OFF)
    r.blockNo = r.pluginBlockNo != 0 ? r.pluginBlockNo : r.blockNo + 1;
  if (result == 0) return EndOfInput();
  return 1;
}

// Searches text for needle (both zero-terminated).
bool Contains(const char* text, const char* needle) { return std::strstr(text, needle) != nullptr; }

// The last M number of the line, passing over comments; -1 when none.
int32_t LastMNumber(const char* line) {
  const QuietWordErrors quiet;  // the interpreter reports the line's words
  const int32_t length = static_cast<int32_t>(std::strlen(line));
  int32_t last = -1;
  int32_t i = 0;
  // An M in the last place has no number after it, so the scan may stop one character short.
  while (i < length - 1) {
    if (line[i] == 'M') {
      ++i;
      ParseIntWord(i, line, last);
    } else if (line[i] == '(') {
      // Besides finding the M number, the scan has this side effect at each comment it meets.
      ApplyPluginToolForLine();
      SkipComment(i, line);
    } else {
      ++i;
    }
  }
  return last;
}

// The motion and the end go where the caller points; the centre, feed, text, plane, colour and
// block number always land in the shared record. Without a plug-in or a PATH entry the result is 0
// and the record stays as it was.
void CallPluginPath(int32_t* motion, double* end, int32_t& result) {
  result = 0;
  const ReaderPlugin* plugin = ActiveReaderPlugin();
  if (plugin == nullptr || plugin->path == nullptr) return;
  NcPluginPathRecord& p = gNcPluginPath;
  // The plug-in works on int copies, written back after the call. Plane and colour go in with
  // their present values, so a plug-in that leaves them alone keeps them.
  int blockNo = 0, plane = p.plane, colour = p.pathColor, out = 0;
  int motionValue = *motion;
  plugin->path(&blockNo, &motionValue, p.start, end, p.centre, &plane, &p.feed, p.simulatorText,
               &colour, &out);
  // Ends the text within its buffer, whatever the plug-in wrote there.
  p.simulatorText[NC_PLUGIN_TEXT_CAPACITY - 1] = '\0';
  p.blockNo = blockNo;
  *motion = motionValue;
  p.plane = plane;
  p.pathColor = colour;
  gNcReader.pluginBlockNo = blockNo;
  result = out;
}

}  // namespace

int32_t ReadNcLinePiece(std::FILE* file, char* buffer) {
#ifdef __GLIBC__
  // Reads without locking the stream, so no other thread may use this file at the same time. A
  // line longer than the limit comes back in pieces over several calls.
  const char* got = fgets_unlocked(buffer, NC_LINE_PIECE_MAX + 1, file);
#else
  const char* got = std::fgets(buffer, NC_LINE_PIECE_MAX + 1, file);
#endif
  if (got == nullptr) {
    // At the end of the file the buffer keeps the last line read (the NC cell
    // shows it at the run's end); only a read error leaves it undefined.
    if (std::ferror(file)) buffer[0] = '\0';
    return 0;
  }
  return static_cast<int32_t>(std::strlen(buffer));
}

namespace {

// A CR anywhere but right before the final line feed: the program's lines end
// in CR alone, and this piece holds several of them.
void NoteCarriageReturnInLine(const char* line) {
  // Runs after NormaliseNcLineEnd, when the CR of a final CR LF is already gone. "G0 X1", CR, "G1
  // Y2", LF is noted; one note per piece is enough.
  for (const char* cr = std::strchr(line, '\r'); cr != nullptr; cr = std::strchr(cr + 1, '\r')) {
    if (cr[1] != '\n' && cr[1] != '\0') {
      NoteReadingWarning(NC_WARNING_CR_WITHOUT_LF);
      return;
    }
  }
}

}  // namespace

void NormaliseNcLineEnd(char* line) {
  std::size_t n = strnlen(line, NC_LINE_CAPACITY - 1);
  if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n') {
    line[n - 2] = '\n';
    line[n - 1] = '\0';
    return;
  }
  if (n == 0 || line[n - 1] != '\n') {
    // A full buffer gives up its last character to make room for the line feed.
    if (n > NC_LINE_CAPACITY - 2) n = NC_LINE_CAPACITY - 2;
    line[n] = '\n';
    line[n + 1] = '\0';
  }
}

void ReplaceSpanInLine(char* line, int32_t position, int32_t fromLength, const char* toText,
                       int32_t toLength) {
  char* span = line + position;
  const std::size_t tail = std::strlen(span + fromLength);
  // The tail moves with its terminator, and before the new text is written, since a longer
  // replacement would overwrite it. The ranges can overlap, hence memmove.
  std::memmove(span + toLength, span + fromLength, tail + 1);
  std::memcpy(span, toText, static_cast<std::size_t>(toLength));
}

void ApplyTextSubstitutions(int32_t& length, char* line) {
  if (gReplaceTable.empty()) return;
  struct Span {
    int32_t position;
    const ReplacePair* pair;
  };
  // Matches are collected on the unchanged text first and replaced afterwards, so that inserted
  // text is never searched for further pairs.
  Span spans[REPLACE_PAIR_MAX];
  int spanCount = 0;
  for (int32_t i = 0; i < length && spanCount < REPLACE_PAIR_MAX; ++i) {
    // The first pair in table order that matches at a position wins, even if a later one is
    // longer.
    for (const ReplacePair& pair : gReplaceTable) {
      const int32_t fromLength = static_cast<int32_t>(pair.from.size());
      if (fromLength == 0 || i + fromLength > length) continue;
      bool same = true;
      for (int32_t k = 0; k < fromLength && same; ++k)
        same = UpperAscii(line[i + k]) == UpperAscii(pair.from[k]);
      if (!same) continue;
      spans[spanCount++] = {i, &pair};
      // A two-character match at 3 sets i to 5 and the loop goes on at 6, so the character at 5
      // starts no match.
      i += fromLength;  // the loop's step then passes one more character
      break;
    }
  }
  // Positions refer to the original text, and shift carries them over to the changed one: once
  // "G1" at 0 has become "G01", a match found at 6 is replaced at 7.
  int32_t shift = 0;
  for (int s = 0; s < spanCount; ++s) {
    const ReplacePair& pair = *spans[s].pair;
    const int32_t fromLength = static_cast<int32_t>(pair.from.size());
    const int32_t toLength = static_cast<int32_t>(pair.to.size());
    // Room for the line feed a piece may still need and the terminator.
    if (length + toLength - fromLength > NC_LINE_CAPACITY - 2) break;
    ReplaceSpanInLine(line, spans[s].position + shift, fromLength, pair.to.data(), toLength);
    shift += toLength - fromLength;
    length += toLength - fromLength;
  }
}

int CheckNcLineCharacters(const char* line, int32_t& errorColumn) {
  int32_t length = static_cast<int32_t>(std::strlen(line));
  // Takes off at most two line-end characters, enough for CR LF, so that they are not checked
  // against the allowed set.
  for (int k = 0; k < 2 && length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n'); ++k)
    --length;
  const std::string& allowed = gController.allowedChars;
  bool inComment = false;
  int points = 0;
  for (int32_t i = 0; i < length; ++i) {
    const char c = line[i];
    if (inComment) {
      // The closing bracket itself falls through to the check below, as the opening one does, so
      // both must be among the allowed characters. The state starts afresh with each call: a
      // comment does not run on into the next piece.
      if (c != ')') continue;
      inComment = false;
    }
    // Digits pass even when the set does not list them, and an empty set turns this check off.
    if (!allowed.empty() && !(c >= '0' && c <= '9') && allowed.find(c) == std::string::npos) {
      gNcReader.errorCode = NC_ERROR_INVALID_CHARACTER;
      gNcReader.errorChar = c;
      gNcReader.errorColumn = errorColumn = i + 1;
      return 1;
    }
    if (c == '(') {
      inComment = true;
    } else if (c == '.') {
      // Points are counted per word, and a capital letter or # starts a new one: "X1.5Y2.5"
      // passes, while "X1.5.2" fails at column 5.
      if (++points == 2) {
        gNcReader.errorCode = NC_ERROR_DOUBLE_DECIMAL_POINT;
        gNcReader.errorColumn = errorColumn = i + 1;
        return 1;
      }
    } else if ((c >= 'A' && c <= 'Z') || c == '#') {
      points = 0;
    }
  }
  return 0;
}

int IsOptionalBlockSkipped() {
  const char* p = gNcReader.lineText;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '/') return 0;
  const char s = p[1];
  // "/3" asks switch 3; a "/" followed by anything but 1 to 9 asks switch 0.
  const int sw = s >= '1' && s <= '9' ? s - '0' : 0;
  return gController.blockSkipSwitches[sw] != 0 ? 1 : 0;
}

int IsStopBlock(const char* line) {
  // A request is used up by the first check that sees it and holds the run once, whatever the stop
  // mode.
  if (gStopRequest) {
    gStopRequest = 0;
    return 1;
  }
  // The modes that search the line's text do not apply to plug-in records; a stop request and
  // single block still do.
  const bool builtIn = gReaderPluginIndex < 0;
  switch (gStopMode) {
    case STOP_MODE_M00:
      // The text search is a quick first test. "M03" passes it but is turned down by its number,
      // and an M0 inside a comment is passed over by LastMNumber.
      return builtIn && Contains(line, "M0") && LastMNumber(line) == 0 ? 1 : 0;
    case STOP_MODE_M01: {
      if (!builtIn || !Contains(line, "M")) return 0;
      const int32_t m = LastMNumber(line);
      return m == 0 || m == 1 ? 1 : 0;
    }
    case STOP_MODE_SINGLE_BLOCK:
      return 1;
    case STOP_MODE_DEFINED:
      if (!builtIn) return 0;
      // An empty string is left out because strstr finds it in every line, which would hold the
      // run at each one.
      for (const std::string& s : gStopStrings)
        if (!s.empty() && Contains(line, s.c_str())) return 1;
      return 0;
    default:
      return 0;
  }
}

int CheckStopAtCurrentLine() {
  const NcLookAhead& la = gNcLookAhead;
  // With PRE READ, lineText may already be lines ahead, so the check takes the buffered line that
  // is simulated next.
  if (gController.preRead != 0 && la.lineCount != 0 && la.shownIndex >= 0 &&
      la.shownIndex < NC_LOOK_AHEAD_LINES)
    return IsStopBlock(la.lineTexts[la.shownIndex]);
  return IsStopBlock(gNcReader.lineText);
}

void ReadPluginPathRecord(int32_t& result) {
  CallPluginPath(&gNcPluginPath.motion, gNcPluginPath.end, result);
}

// Only the motion and the end are kept apart: the other fields of the record, and pluginBlockNo,
// are overwritten as by a normal read.
void ReadPluginPathRecordForLookup(int32_t& result) {
  CallPluginPath(&gNcPluginPath.lookupMotion, gNcPluginPath.lookupEnd, result);
}

int ReadNextNcLine() {
  // After a pause the line already in gNcReader is delivered again without reading, so that it is
  // not lost.
  if (gRunPaused) {
    gRunPaused = 0;
    return 1;
  }
  if (gReaderPluginIndex >= 0) return ReadPluginLine();

  NcReaderState& r = gNcReader;
  const NcLookAhead& la = gNcLookAhead;
  if (gController.preRead != 0) {
    if (la.compState == COMP_STATE_ACTIVE && la.showingBuffered) {
      // Buffered lines are shown before anything new is read. With three lines, indices 0 and 1
      // return here; at 2 AdvanceBufferedLine keeps the last line as the only one, and reading
      // goes on below.
      if (la.lineCount > 1 && la.shownIndex < la.lineCount - 1) return 1;
      if (la.shownIndex == la.lineCount - 1) AdvanceBufferedLine();
    } else if (la.compState > COMP_STATE_ACTIVE) {
      // While compensation is cancelled or ends, blocks are still held, so the run goes on without
      // a new line.
      return 1;
    }
  }

  for (;;) {
    bool fromMemory = false;
    if (r.level <= 0) {
      if (!ReadMainFilePiece()) return EndOfInput();
    } else if (r.levelInMemory[r.level]) {
      if (!ReadMemoryPiece()) {
        // A repeat starts the level again within this call. Otherwise the level is closed and 0
        // tells the caller that the sub-program ended, not the input.
        if (RestartLevelForRepeat()) continue;
        CloseLevelAtEnd();
        return 0;
      }
      fromMemory = true;
    } else if (!ReadLevelFilePiece()) {
      if (RestartLevelForRepeat()) continue;
      CloseLevelAtEnd();
      return 0;
    }
    // Stored sub-programs were replaced when the store was loaded.
    if (!fromMemory) ApplyTextSubstitutions(r.lineLength, r.lineText);
    if (gController.codeCheck) {
      int32_t column = 0;
      if (CheckNcLineCharacters(r.lineText, column)) {
        // The rejected line still gets its single line feed, so lineText has the same form as a
        // delivered one.
        NormaliseNcLineEnd(r.lineText);
        return 0;
      }
    }
    // A skipped block has already been counted as a line. The test comes after the replacements,
    // so a "/" they put in or take out counts.
    if (gController.blockSkipEnabled && IsOptionalBlockSkipped()) continue;
    NormaliseNcLineEnd(r.lineText);
    NoteCarriageReturnInLine(r.lineText);
    return 1;
  }
}
