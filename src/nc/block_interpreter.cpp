// The line loop of the block interpreter: the order in which letters are
// tested, the G and M codes, and the plain words (F, S, N, O, T, comments).
#include "nc/block_interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/offset_memory.h"
#include "definitions/plugin_tables.h"
#include "nc/arc_geometry.h"
#include "nc/block_words.h"
#include "nc/dialect_g_codes.h"
#include "nc/interpreter_services.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_line_source.h"
#include "nc/nc_state.h"
#include "nc/nc_words.h"
#include "nc/opt_nc_words.h"
#include "nc/nurbs.h"
#include "nc/pending_moves.h"
#include "nc/reader_path.h"
#include "nc/reading_warnings.h"
#include "platform/os/text_file.h"

bool IsNormalDialect() { return gController.dialect == DIALECT_STANDARD; }
bool IsOspDialect() { return gController.dialect == DIALECT_OSP; }
bool IsHeidenhainDialect() { return gController.dialect == DIALECT_HEIDENHAIN; }

namespace {

bool SameWords() {
  const NcBlock& b = gNcBlock;
  return b.words[0] == b.previousWords[0] && b.words[1] == b.previousWords[1] &&
         b.words[2] == b.previousWords[2];
}

// The two characters before the cursor, trailing blanks and TABs passed over,
// are "." and digit (G06.2, G50.1, G51.1).
bool WrittenWithFraction(const NcLineWords& w, char digit) {
  int32_t j = w.cursor;
  while (j > 0 && (w.line[j - 1] == ' ' || w.line[j - 1] == '\t')) --j;
  return j >= 2 && w.line[j - 2] == '.' && w.line[j - 1] == digit;
}

void StartCycle(int32_t g) {
  NcModalState& m = gNcModal;
  m.cycleCode = g;
  m.cycleInitialLevel = gNcBlock.previousWords[gPlaneAxes.normal];
  m.cycleRepeat = 1;
}

// G04: the dwell is the first P (normal dialect also X, OSP also F) after it;
// what stands between is not read.
void ReadDwell(NcLineWords& w) {
  gNcModal.dwellBlock = 1;
  if (IsHeidenhainDialect()) return;
  const char other = IsOspDialect() ? 'F' : 'X';
  for (int32_t j = w.cursor; j < w.length; ++j) {
    if (w.line[j] == 'P' || w.line[j] == other) {
      w.cursor = j + 1;
      ParseMilliWord(w, gNcModal.cycleP);
      return;
    }
  }
  w.ended = 1;
}

void ReadNurbs(NcLineWords& w, char knotLetter) {
  gNcModal.nurbsKnotLetter = knotLetter;
  ReadNurbsBlocks(w.cursor);
  gNcBlock.motion = MOTION_NURBS;
  w.ended = 1;
}

void CancelCutterCompensation() {
  gNcModal.compSide = 0;
  int32_t& state = gNcLookAhead.compState;
  if (gController.preRead == 0) {
    if (state == 1) state = 2;
  } else if (state == COMP_STATE_ACTIVE) {
    state = COMP_STATE_CANCELLING;
  } else if (state < COMP_STATE_ACTIVE) {
    state = COMP_STATE_OFF;
  }
}

// The digits after the decimal point of the G number at start, "" when it
// has none or only zeros (G01.0 is G01).
std::string GCodeFraction(const char* line, int32_t start, int32_t end) {
  int32_t i = start;
  while (i < end && line[i] != '.') ++i;
  std::string digits;
  for (++i; i < end && line[i] >= '0' && line[i] <= '9'; ++i) digits += line[i];
  return digits.find_first_not_of('0') == std::string::npos ? std::string() : digits;
}

// The decimal G codes the interpreter knows: G06.2, G50.1, G51.1, G54.1.
bool IsKnownDecimalGCode(int32_t g, const std::string& fraction) {
  return (g == 6 && fraction == "2") || ((g == 50 || g == 51 || g == 54) && fraction == "1");
}

// Inch programs cannot be run: the controller definition has no unit for
// them, and read as millimetres every position would be wrong.
void RaiseInchUnitsError(NcLineWords& w) {
  if (gNcReader.errorCode == NC_ERROR_NONE) gNcReader.errorCode = NC_ERROR_INCH_UNITS;
  w.ended = 1;
}

// Feed per revolution cannot be run: F would be read as millimetres per minute
// and every feed and machining time would be wrong.
void RaiseFeedPerRevolutionError(NcLineWords& w) {
  if (gNcReader.errorCode == NC_ERROR_NONE) gNcReader.errorCode = NC_ERROR_FEED_PER_REVOLUTION;
  w.ended = 1;
}

// The G numbers the dialect's table reads (G06 only as G06.2, which comes
// here as a known decimal code; G20 and G95 are refused by their own errors).
bool TableReadsGCode(int32_t g) {
  const bool normal = IsNormalDialect();
  switch (g) {
    case 0: case 1: case 2: case 3: case 4: case 6: case 17: case 18: case 19: case 20: case 27: case 28: case 29:
    case 30: case 39: case 40: case 41: case 42: case 50: case 51: case 53: case 56: case 65: case 66:
    case 67: case 80: case 90: case 91: case 92: case 95: case 98: case 99: case 132:
      return true;
    case 10: case 43: case 44: case 49: case 52: case 54: case 55: case 57: case 58: case 59: case 68:
    case 69:
      return normal;
    case 15: case 16: return IsOspDialect();
    default: return (g >= 70 && g <= 79) || (g >= 81 && g <= 89);
  }
}

// A G code the interpreter does not read would change what the machine does
// with the words around it.
void RaiseUnsupportedGCodeError(NcLineWords& w, const std::string& name) {
  NcReaderState& r = gNcReader;
  if (r.errorCode == NC_ERROR_NONE) {
    r.errorCode = NC_ERROR_UNSUPPORTED_G_CODE;
    std::snprintf(r.errorName, sizeof r.errorName, "%s", name.c_str());
  }
  w.ended = 1;
}

// A G code the tables do not read: refused, taken, or passed over and named.
void ReviewPassedOverGCode(NcLineWords& w, int32_t g, const std::string& fraction) {
  const std::string name = GCodeName(g, fraction);
  switch (JudgePassedOverGCode(g, fraction, TableReadsGCode(g))) {
    case G_CODE_REFUSED: return RaiseUnsupportedGCodeError(w, name);
    case G_CODE_PASSED_OVER: return NotePassedOverGCode(name);
    default: return;
  }
}

void ReadGWord(NcLineWords& w) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  ++w.cursor;
  const int32_t start = w.cursor;
  ParseIntWord(w, b.gCode);
  // Any other decimal G code (G90.1, G28.1 ...) is a code of its own, never the
  // code of its integer part.
  const std::string fraction = GCodeFraction(w.line, start, w.cursor);
  if (!fraction.empty() && !IsKnownDecimalGCode(b.gCode, fraction)) {
    const int32_t g = b.gCode;
    b.gCode = NC_UNKNOWN_G_CODE;
    return ReviewPassedOverGCode(w, g, fraction);
  }
  if (IsOspDialect()) {
    if (b.gCode == 274) b.gCode = 224;
    if (b.gCode == 283) b.gCode = 233;
    if (b.gCode == 284) b.gCode = 234;
  }
  const int32_t g = b.gCode;
  if (gNcReader.checkMode != CHECK_MODE_NONE && g >= 0 && g < 200) MarkUsedNcCode('G', g);
  // Kept in gCode as every G number is; what the tables do not read is judged.
  if (!TableReadsGCode(g) || (g == 6 && !WrittenWithFraction(w, '2'))) return ReviewPassedOverGCode(w, g, fraction);
  const bool normal = IsNormalDialect();
  switch (g) {
    case 0: case 1: case 2: case 3: {
      int32_t motion = g;
      if (m.plane < 0 && g >= 2) motion = g == 2 ? 3 : 2;
      b.motion = motion;
      m.arcDirection = motion;
      if (motion >= 2) m.arcSeen = 1;
      m.cycleCode = 80;
      m.cycleR = 0.0;
      break;
    }
    case 4: ReadDwell(w); break;
    case 6: if (WrittenWithFraction(w, '2')) ReadNurbs(w, 'K'); break;
    case 10: if (normal && gController.offsetMemoryType != 0) m.g10Pending = 1; break;
    case 15: case 16: if (IsOspDialect()) m.ospCoordMode = g == 15 ? 2 : 1; break;
    case 17: case 18: case 19: m.plane = g; SetPlaneAxes(); break;
    case 20: RaiseInchUnitsError(w); break;
    case 27: m.refReturn = 3; break;
    case 28: m.refReturn = 1; m.refPointIndex = 0; break;
    case 29: m.refReturn = 2; break;
    case 30: m.refReturn = 1; m.refPointIndex = 1; break;
    case 39: m.cornerArc = 1; break;
    case 40: CancelCutterCompensation(); break;
    case 41: case 42:
      StartCutterCompensation(g == 41 ? 1 : -1);
      if (gNcLookAhead.compState == COMP_STATE_OFF) gNcLookAhead.compState = COMP_STATE_REQUESTED;
      break;
    case 43: case 44: if (normal) SetLengthCompensation(g == 43 ? 1 : -1); break;
    case 49: if (normal) CancelLengthCompensation(); break;
    case 50:
      if (normal && WrittenWithFraction(w, '1')) b.gCode = 501;
      else m.scaling = 0;
      break;
    case 51:
      if (normal && WrittenWithFraction(w, '1')) {
        b.gCode = 511;
        break;
      }
      m.scaling = 1;
      m.scaleUniform = normal ? 0 : 1;
      if (!normal) m.scaleFactor = 1.0;
      for (int a = 0; a < 3; ++a) m.scaleCentre[a] = b.words[a];
      break;
    case 52: if (normal) m.g52Block = 1; break;
    case 53:
      if (normal) {
        m.g53Block = 1;
      } else {
        m.lengthComp = 0;
        m.lengthOffset = 0.0;
      }
      break;
    case 54: case 55: case 57: case 58: case 59: if (normal) SelectWorkOffset(w); break;
    case 56:
      if (normal) SelectWorkOffset(w);
      else SetLengthCompensation(1);
      break;
    case 65: case 66: case 67: w.ended = 1; break;
    case 68: if (normal) StartRotation(w); break;
    case 69: if (normal) m.rotationMode = 3; break;
    case 80:
      if (IsHeidenhainDialect()) {
        m.lastCycleCode = 80;
        break;
      }
      m.cycleIncremental = m.incremental;
      m.cycleCode = 80;
      if (m.returnToInitial == 0)
        m.lastPosition[gPlaneAxes.normal] = b.previousWords[gPlaneAxes.normal];
      m.cycleR = 0.0;
      break;
    case 90: case 91: m.incremental = g - 90; break;
    case 95: RaiseFeedPerRevolutionError(w); break;
    case 98: case 99: m.returnToInitial = g == 98 ? 1 : 0; break;
    case 132: ReadNurbs(w, 'Q'); break;
    default:
      if (g >= 70 && g <= 79) {
        if (IsOspDialect() && g == 71) {
          m.ospG71 = 1;
        } else if (IsHeidenhainDialect()) {
          m.lastCycleCode = g;
        } else {
          m.cycleIncremental = m.incremental;
          if (g == 73 || g == 74 || g == 76) {
            StartCycle(g);
          } else {
            m.cycleCode = 80;
            m.cycleR = 0.0;
          }
        }
      } else if (g >= 81 && g <= 89) {
        if (IsHeidenhainDialect()) {
          m.lastCycleCode = g;
        } else {
          m.cycleIncremental = m.incremental;
          StartCycle(g);
        }
      }
      break;
  }
}

// "<NAME>" right after an M98/M198 word: the name starts with a letter right
// after the bracket and a ">" closes it.
bool NamedCallFollows(const NcLineWords& w) {
  if (w.cursor < 1 || w.cursor >= w.length || w.line[w.cursor - 1] != '<') return false;
  const char c = w.line[w.cursor];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return std::memchr(w.line + w.cursor, '>', static_cast<std::size_t>(w.length - w.cursor)) != nullptr;
}

void ReadMWord(NcLineWords& w) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  ++w.cursor;
  ParseIntWord(w, b.mCode);
  const int32_t code = b.mCode;
  if (gNcReader.checkMode != CHECK_MODE_NONE && code >= 0 && code < 200) MarkUsedNcCode('M', code);
  if (IsOspDialect() && code >= 52 && code <= 54) {
    m.returnToInitial = code == 52 ? 1 : code == 53 ? 2 : 0;
  } else if (IsHeidenhainDialect() && code == 99) {
    CallHeidenhainCycle();
    b.mCode = 0;
  } else if (code >= 3 && code <= 5) {
    m.spindle = code == 3 ? 1 : code == 4 ? -1 : 0;
  } else if (IsNormalDialect() && (code == 98 || code == 198)) {
    if (NamedCallFollows(w)) CallNamedSubprogram(w);
  } else if ((code == 2 || code == 30) && gController.runTypeMemory) {
    gNcReader.readState = gNcPendingMoves.pointCount > 0 ? NC_READ_DRAINING : NC_READ_END;
    w.ended = 1;
  } else if (code == 99 && gNcReader.level >= 1) {
    ReturnFromSubprogram(w);
  }
}

// The F memory entry of the feed just read; an F number outside the memory
// selects nothing and the word leaves the feed as it was.
void LookUpIndirectFeed(double before, double modalBefore) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  const double n = std::trunc(b.feed);
  if (!(n >= 0.0 && n < TOOL_OFFSET_COUNT)) {
    b.feed = before;
    m.modalFeed = modalBefore;
    return;
  }
  m.fNumber = static_cast<int32_t>(n);
  b.feed = gToolOffsets.fValue[m.fNumber];
  m.modalFeed = b.feed;
}

}  // namespace

// NURBS blocks read their F word through here too.
void ReadFWord(NcLineWords& w) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  ++w.cursor;
  if (m.rigidTap && (m.cycleCode == 74 || m.cycleCode == 84)) {
    ParseRealWord(w, m.rigidTapPitch);
    return;
  }
  const int32_t start = w.cursor;
  const double before = b.feed;
  const double modalBefore = m.modalFeed;
  ParseRealWord(w, b.feed);
  const int32_t textLength = w.cursor - start;
  switch (gController.feedrateMode) {
    case 1:
      LookUpIndirectFeed(before, modalBefore);
      break;
    case 2: case 3:
      m.modalFeed = b.feed;
      if (textLength <= gController.feedrateMode - 1) LookUpIndirectFeed(before, modalBefore);
      break;
    default:
      m.modalFeed = b.feed;
      break;
  }
}

namespace {

void ReadSWord(NcLineWords& w) {
  ++w.cursor;
  if (gNcBlock.mCode == 29) {
    gNcModal.rigidTap = 1;
    ParseRealWord(w, gNcModal.rigidTapSpeed);
  } else {
    ParseIntWord(w, gNcBlock.sWord);
  }
}

void ReadNWord(NcLineWords& w) {
  ++w.cursor;
  const char* p = w.line + w.cursor;
  if (IsOspDialect() && w.cursor + 3 <= w.length && (p[0] | 0x20) == 'c' && (p[1] | 0x20) == 'y' &&
      (p[2] | 0x20) == 'l') {
    gNcModal.ospNcyl = 1;
    w.cursor += 3;
    return;
  }
  ParseIntWord(w, gNcBlock.nWord);
}

// The ordinary T word, with the tool-and-offset form of ATC TYPE DIRECT T.
void ReadTWord(NcLineWords& w) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  if (TryDialectToolWord(w)) return;
  ++w.cursor;
  ParseIntWord(w, b.tWord);
  if (gMachine.atcType != ATC_TYPE_DIRECT || gMachine.directTWord != DIRECT_T_WORD) {
    if (b.tWord >= 0) b.toolChange = b.tWord;
    return;
  }
  if (b.tWord < 0) return;  // outside the tool and H memories: selects nothing
  int32_t d = 1;
  for (int k = 0; k < gMachine.hDigits && k < 9; ++k) d *= 10;
  b.toolChange = b.tWord / d;
  const int32_t h = b.tWord - b.toolChange * d;
  if (h >= TOOL_OFFSET_COUNT) return;
  m.hNumber = h;
  if (h == 0) {
    CancelLengthCompensation();
    return;
  }
  SetLengthCompensation(1);
  b.tWord = b.toolChange;
}

void ReadComment(NcLineWords& w) {
  if (gReaderPluginIndex < 0) ApplyPluginToolForLine();
  SkipComment(w.cursor, w.line);
}

// An O word that opens a statement of a dialect of named or numbered
// sub-routines and control flow ("o100 sub", "O<probe> call [1]", "o10 while
// [...]"): none of it is read here.
bool IsOWordStatement(const char* at) {
  static const char* const kKeywords[] = {"sub", "endsub", "call", "return", "if", "elseif", "else",
                                          "endif", "while", "endwhile", "do", "repeat", "endrepeat",
                                          "break", "continue"};
  const char* p = at + 1;
  if (*p == '<') {
    p = std::strchr(p, '>');
    if (p == nullptr) return false;
    ++p;
  } else {
    if (!(*p >= '0' && *p <= '9')) return false;
    while (*p >= '0' && *p <= '9') ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  for (const char* word : kKeywords) {
    const std::size_t n = std::strlen(word);
    if (AsciiCompareNoCase(p, word, n) != 0) continue;
    const char after = p[n];
    if (!((after >= 'A' && after <= 'Z') || (after >= 'a' && after <= 'z'))) return true;
  }
  return false;
}

// The NC error of the word at the cursor, with its column and letter.
void RaiseWordError(NcLineWords& w, int32_t error) {
  NcReaderState& r = gNcReader;
  if (r.errorCode == NC_ERROR_NONE) {
    r.errorCode = error;
    r.errorColumn = w.cursor + 1;
    r.errorChar = w.line[w.cursor];
  }
  w.ended = 1;
}

void RaiseInvalidWord(NcLineWords& w) { RaiseWordError(w, NC_ERROR_INVALID_WORD); }

// ",R" (corner rounding) and ",C" (chamfer) after a move's words: the
// interpreter makes neither corner, and would read the R as a radius.
bool IsCornerWord(const NcLineWords& w) {
  const char c = w.line[w.cursor];
  if (c != 'R' && c != 'C') return false;
  int32_t j = w.cursor;
  while (j > 0 && (w.line[j - 1] == ' ' || w.line[j - 1] == '\t')) --j;
  return j > 0 && w.line[j - 1] == ',';
}

void ReadOWord(NcLineWords& w) {
  if (IsOWordStatement(w.line + w.cursor)) return RaiseInvalidWord(w);
  ++w.cursor;
  ParseIntWord(w, gNcBlock.oWord);
}

int AxisOfLetter(const char* letters, char c) {
  for (int a = 0; a < 3; ++a)
    if (letters[a] == c) return a;
  return -1;
}

void DispatchWord(NcLineWords& w) {
  const char c = w.line[w.cursor];
  if (c == 'G') return ReadGWord(w);
  if (c == 'T') return ReadTWord(w);
  if (c == 'M') return ReadMWord(w);
  const int axis = AxisOfLetter(gAxisMapping.axisLetters, c);
  if (axis >= 0) return ReadAxisWord(w, axis);
  if (c == 'K' && gNcModal.cycleCode != 80) return ReadCycleKWord(w);
  const int arc = AxisOfLetter(gAxisMapping.arcLetters, c);
  if (arc >= 0) return ReadArcCentreWord(w, arc);
  if (IsOspDialect() && TryOspCall(w)) return;
  switch (c) {
    case 'R': return ReadRWord(w);
    case 'P': return ReadPWord(w);
    case 'Q': return ReadQWord(w);
    case 'L': return ReadLWord(w);
    case 'D': return ReadDWord(w);
    case 'H': return ReadHWord(w);
    case 'F': return ReadFWord(w);
    case 'O': return ReadOWord(w);
    case 'o':
      if (IsOWordStatement(w.line + w.cursor)) return RaiseInvalidWord(w);
      break;
    case 'S': return ReadSWord(w);
    case 'N': return ReadNWord(w);
    case '(': return ReadComment(w);
    case ';':
      if (IsHeidenhainDialect()) {
        w.ended = 1;
        return;
      }
      break;
    default:
      // Lower-case text is no word: said where a program reads no move.
      if (c >= 'a' && c <= 'z') gNcReadingWarnings.lowerCaseLetters = 1;
      break;
  }
  ++w.cursor;
}

// What a word of the line can change of what the block does: the block (but
// for its N and O labels), the modal state, the reader's error, read state
// and level (a sub-program call or return), and the work origin. Taken before
// the word as bytes, so that any field the word writes shows.
class WordEffect {
 public:
  WordEffect() : motion_(gNcBlock.motion), nWord_(gNcBlock.nWord), oWord_(gNcBlock.oWord) {
    std::memcpy(block_, &gNcBlock, sizeof block_);
    std::memcpy(modal_, &gNcModal, sizeof modal_);
    reader_[0] = gNcReader.errorCode;
    reader_[1] = gNcReader.readState;
    reader_[2] = gNcReader.level;
    std::memcpy(origin_, gWorkOrigin, sizeof origin_);
  }

  bool Changed() const {
    NcBlock& b = gNcBlock;
    const int32_t n = b.nWord, o = b.oWord;
    b.nWord = nWord_;
    b.oWord = oWord_;
    const bool blockChanged = std::memcmp(block_, &b, sizeof block_) != 0;
    b.nWord = n;
    b.oWord = o;
    const NcReaderState& r = gNcReader;
    return blockChanged || std::memcmp(modal_, &gNcModal, sizeof modal_) != 0 || reader_[0] != r.errorCode ||
           reader_[1] != r.readState || reader_[2] != r.level || std::memcmp(origin_, gWorkOrigin, sizeof origin_) != 0;
  }

  bool MadeRapid() const { return motion_ != MOTION_RAPID && gNcBlock.motion == MOTION_RAPID; }

 private:
  unsigned char block_[sizeof(NcBlock)];
  unsigned char modal_[sizeof(NcModalState)];
  int32_t reader_[3];
  double origin_[3];
  int32_t motion_, nWord_, oWord_;
};

// The word as it stands in the line, for a warning: from its letter to where
// its reader left the cursor, blanks at the end dropped.
std::string WrittenWord(const NcLineWords& w, int32_t start) {
  int32_t end = std::min(w.cursor, w.length);
  while (end > start && (w.line[end - 1] == ' ' || w.line[end - 1] == '\t' || w.line[end - 1] == '\n')) --end;
  constexpr int32_t kShown = 24;
  return std::string(w.line + start, static_cast<std::size_t>(std::min(end - start, kShown)));
}

// A word after ";" or a letter without a number is read by the rules, and
// named where it changed what the block does: that is text the program most
// likely meant as a comment, or a number it left out.
void ReadWatchedWord(NcLineWords& w, bool afterSemicolon, bool numberFollows) {
  const int32_t start = w.cursor;
  const int64_t bareBefore = gNcReadingWarnings.bareLetters;
  const WordEffect effect;
  DispatchWord(w);
  // The letter itself went without its number (not one read further on, as the
  // P of G04 or the tool number of TOOL CALL).
  const bool bare = !numberFollows && gNcReadingWarnings.bareLetters != bareBefore;
  if (!(afterSemicolon || bare) || !effect.Changed()) return;
  if (bare)
    NoteReadWord(NC_WARNING_LETTER_WITHOUT_NUMBER, std::string(1, w.line[start]), effect.MadeRapid());
  else
    NoteReadWord(NC_WARNING_WORDS_AFTER_SEMICOLON, WrittenWord(w, start), effect.MadeRapid());
}

void ReadWord(NcLineWords& w) {
  const char c = w.line[w.cursor];
  if (c >= 'A' && c <= 'Z') {
    if (IsCornerWord(w)) return RaiseWordError(w, NC_ERROR_CORNER_WORD);
    const bool afterSemicolon = w.semicolonEnd > 0 && w.cursor >= w.semicolonEnd;
    const bool numberFollows = NumberFollows(w, w.cursor + 1);
    if (afterSemicolon || !numberFollows) return ReadWatchedWord(w, afterSemicolon, numberFollows);
  }
  DispatchWord(w);
}

// The line's length, and where its first ";" outside comments stands. Most
// lines hold no ";": one search to the line's end measures them and tells it.
void MeasureLine(NcLineWords& w) {
#ifdef __GLIBC__
  const char* semicolon = strchrnul(w.line, ';');
  w.length = static_cast<int32_t>(semicolon - w.line);
  if (*semicolon == '\0') return;
  w.length += static_cast<int32_t>(std::strlen(semicolon));
#else
  w.length = static_cast<int32_t>(std::strlen(w.line));
  if (std::memchr(w.line, ';', static_cast<std::size_t>(w.length)) == nullptr) return;
#endif
  bool inComment = false;
  for (int32_t i = 0; i < w.length && w.semicolonEnd == 0; ++i) {
    const char c = w.line[i];
    if (inComment) {
      inComment = c != ')';
    } else if (c == '(') {
      inComment = true;
    } else if (c == ';') {
      w.semicolonEnd = i + 1;
    }
  }
}

// A position from the line, or a move it commands: the program moves.
void NoteMoveRead() {
  const NcBlock& b = gNcBlock;
  if (b.moveGiven || !SameWords() || b.motion == MOTION_NURBS || (IsArc(b.motion) && b.arcLength > 0.0))
    gNcReadingWarnings.moveRead = 1;
}

void StartLine() {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  for (int a = 0; a < 3; ++a) b.previousWords[a] = b.words[a];
  if (!IsHeidenhainDialect()) {
    m.ijkGiven = 0;
    for (double& v : m.ijkWords) v = 0.0;
  }
  ClearLineInterferenceState();
  m.refReturn = 0;
  m.dwellBlock = 0;
  m.axisWordGiven = 0;
  m.g53Block = 0;
  m.g52Block = 0;
  b.feed = m.modalFeed;
}

void FinishLine(const NcLineWords& w) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  if (w.g68Read) FinishRotation();
  if (IsHeidenhainDialect() && m.ijkGiven == 1) TakeHeidenhainCircleCentre();
  if (IsArc(b.motion)) CompleteArcGeometry();
  if (IsHeidenhainDialect() && m.ijkGiven > 0 && b.motion < 2) b.arcLength = 0.0;
  m.g10L = 0;
  m.g10Pending = 0;
  if (m.ospCoordMode == 1) ApplyOspCoordinateShift();
  m.ospCoordMode = 0;
  if (b.gCode == 92)
    ApplyG92();
  else if (IsNormalDialect() && b.gCode == 52)
    ApplyG52Origin();
  if (gController.checkF0 && b.motion > 0 && b.feed == 0.0 && !SameWords())
    gNcReader.errorCode = NC_ERROR_ZERO_FEED;
}

// Words that cannot be read end the line unfinished: what follows them, and
// what the line would make of them, is unknown.
bool StopsTheLine(int32_t error) {
  return error == NC_ERROR_INVALID_WORD || error == NC_ERROR_CORNER_WORD || error == NC_ERROR_UNSUPPORTED_G_CODE;
}

}  // namespace

void InterpretNcBlock(const char* line) {
  // Every interpretation gets its own number: the moves it makes carry it, so
  // that the optimised program can put the line's other words before them.
  static int64_t serial = 0;
  gNcBlock.lineSerial = ++serial;
  const bool note = gOptNcNotesLines;
  if (note) BeginOptNcLineNote();
  if (gReaderPluginIndex >= 0) {
    AdoptPluginPathRecord();
    if (gNcPluginPath.motion < NC_PLUGIN_TOOL_CHANGE) gNcReadingWarnings.moveRead = 1;
    if (note) EndOptNcLineNote();
    return;
  }
  StartLine();
  NcLineWords w{};
  w.line = line;
  MeasureLine(w);
  // A word that cannot be read ends the line: what follows it is unknown.
  while (!w.ended && w.cursor < w.length - 1 && !StopsTheLine(gNcReader.errorCode)) {
    const int32_t from = w.cursor;
    ReadWord(w);
    if (note) NoteOptNcWord(line, from, w.cursor, w.offsetNumber);
  }
  if (StopsTheLine(gNcReader.errorCode)) return;
  FinishLine(w);
  NoteMoveRead();
  if (note) EndOptNcLineNote();
}

void ReadNextMotionBlock() {
  for (;;) {
    if (!ReadNextNcLine()) return;
    InterpretNcBlock(gNcReader.lineText);
    if (!SameWords() || gNcBlock.motion > 1) return;
    // An NC error or the program's end leaves nothing more to fetch.
    if (gNcReader.errorCode != NC_ERROR_NONE || gNcReader.readState != NC_READ_ACTIVE) return;
  }
}
