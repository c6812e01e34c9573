// The notes of the lines the interpreter reads during an optimising run: which
// of their words the optimised program carries through, and what they tell
// the writer (positions given, offsets changed, a canned cycle started).
//
// Carried, as written: M words but the sub-program calls and returns (the
// output holds the moves of the sub-programs itself), S, T, H, G17-G19, G21,
// G43/G44/G49, G61/G63/G64/G94, comments and the main program's O number.
// Written from the interpreter's state: the dwell G04 with its time, the work
// offset (G54-G59, G54.1 P), G52 and G10 (in absolute values, as the output
// never switches to G91). Not carried: what the moves re-express (motion,
// G90/G91, G28-G30, G53, G68/G69, scaling and mirror, G92, the canned cycles,
// written as blocks of their own, F, N) and the radius compensation (G40-G42,
// D): the output's moves are the centre path the tool was simulated on.
#include "nc/opt_nc_words.h"

#include <cstring>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "definitions/plugin_tables.h"
#include "kernel/vector_math.h"
#include "nc/nc_state.h"
#include "nc/opt_nc_writer.h"
#include "platform/os/c_locale_numbers.h"

bool gOptNcNotesLines = false;

namespace {

OptNcLineNote& Note() { return gOptNcWriter.lineNote; }

// What a G10 line set, to be written from the memories after the line: the
// entries its words wrote, as the interpreter numbered them.
struct G10Words {
  int32_t seen = 0;
  int32_t workIndex = -1, axes = 0;          // a work offset and its axis words (bit per axis)
  int32_t toolIndex = -1, toolL = 0;         // a tool offset written by R, and the L in force
};
G10Words gG10;

bool Normal() { return gController.dialect == DIALECT_STANDARD; }
bool Osp() { return gController.dialect == DIALECT_OSP; }

// The word's text without the blanks and the line end after it.
std::string WordText(const char* line, int32_t from, int32_t to) {
  while (to > from && (line[to - 1] == ' ' || line[to - 1] == '\t' || line[to - 1] == '\n' || line[to - 1] == '\r'))
    --to;
  return std::string(line + from, static_cast<size_t>(to - from));
}

// The whole number right after the letter ("M03" 3, "M 98" 98); -1 without digits.
int32_t NumberAfterLetter(const std::string& word) {
  size_t i = 1;
  while (i < word.size() && (word[i] == ' ' || word[i] == '\t')) ++i;
  if (i >= word.size() || word[i] < '0' || word[i] > '9') return -1;
  int64_t v = 0;
  for (; i < word.size() && word[i] >= '0' && word[i] <= '9' && v < 100000000; ++i) v = v * 10 + (word[i] - '0');
  return static_cast<int32_t>(v);
}

bool DigitsOnlyAfterLetter(const std::string& word) {
  for (size_t i = 1; i < word.size(); ++i)
    if (word[i] < '0' || word[i] > '9') return false;
  return word.size() > 1;
}

void Carry(const std::string& text) { Note().words += text; }

// The work offset in force, as a word the interpreter reads back the same.
std::string WorkOffsetWord(int32_t index) {
  if (index >= 1 && index <= 6) return CFormatString("G%d", 53 + index);
  return CFormatString("G54.1P%d", index - 6);
}

void NoteGWord() {
  OptNcLineNote& n = Note();
  const int32_t g = gNcBlock.gCode;
  switch (g) {
    // The dwell's time as the interpreter read it (its letter, P or X, and a
    // number with or without a point): P in milliseconds reads the same in
    // every dialect.
    case 4: return Carry(CFormatString("G04P%d", RoundToInt(gNcModal.cycleP * 1000.0)));
    case 17: case 18: case 19:
      n.plane = g;
      return Carry(CFormatString("G%d", g));
    case 21: case 61: case 63: case 64: case 94: return Carry(CFormatString("G%d", g));
    case 43: case 44: case 49:
      if (!Normal()) return;
      n.lengthChanged = 1;
      return Carry(CFormatString("G%d", g));
    case 53:
      if (Normal()) return;  // machine coordinates: the move says where
      n.lengthChanged = 1;   // the OSP and HEIDENHAIN cancel of the length offset
      return Carry("G53");
    case 56:
      if (!Normal()) {
        n.lengthChanged = 1;
        return Carry("G56");
      }
      [[fallthrough]];
    case 54: case 55: case 57: case 58: case 59:
      if (!Normal()) return;
      n.originChanged = 1;
      return Carry(WorkOffsetWord(gNcModal.workOffsetIndex));
    case 15: case 16:
      if (!Osp()) return;
      n.originChanged = 1;
      return Carry(CFormatString("G%d", g));
    case 10:
      if (Normal()) gG10.seen = 1;
      return;
    default:  // the cycles G73, G74, G76, G81-G89
      if (g == 73 || g == 74 || g == 76 || (g >= 81 && g <= 89)) n.cycleWord = 1;
      return;
  }
}

void NoteMWord(const std::string& word) {
  const int32_t m = NumberAfterLetter(word);
  // The output holds the moves of the sub-programs: their calls and returns
  // (and an M99 of the main program, which would start it again) stay out.
  if (m == 98 || m == 198 || m == 99) return;
  if (m == 6) Note().toolChanged = 1;
  Carry(word);
}

void NoteTWord(const std::string& word) {
  Note().toolChanged = 1;
  if (DigitsOnlyAfterLetter(word)) return Carry(word);
  // A dialect's own tool word: the pot it selected.
  if (gNcBlock.toolChange > 0) Carry(CFormatString("T%d", gNcBlock.toolChange));
}

// An axis letter outside a G10: a position the program gives, unless the G
// word in force makes it a centre, a shift or the G92 point.
void NoteAxisWord(int axis) {
  const int32_t g = gNcBlock.gCode;
  if (g == 51 || g == 52 || g == 92 || g > 500 || gNcModal.rotationMode == 1 || gNcModal.g10L == 2) return;
  Note().axesGiven |= 1 << axis;
}

int AxisOfLetter(char c) {
  for (int a = 0; a < 3; ++a)
    if (gAxisMapping.axisLetters[a] == c) return a;
  return -1;
}

// A word of a G10 line: the axis words of L2/L20 set a work offset, an R
// word a tool offset, each at the line's offset number as it then stood.
bool NoteG10Word(char c, int32_t offsetNumber) {
  const int axis = AxisOfLetter(c);
  if (axis >= 0 && gNcModal.g10L == 2) {
    gG10.workIndex = offsetNumber;
    gG10.axes |= 1 << axis;
    return true;
  }
  if (c == 'R' && gNcModal.g10Pending) {
    gG10.toolIndex = offsetNumber;
    gG10.toolL = gNcModal.g10L;
    return true;
  }
  return c == 'L' || c == 'P';
}

// A G10 line as the values it left in the memories, so that under G91 it
// sets what it added.
void CarryG10() {
  const int unit = OptNcUnit();
  if (gG10.axes != 0 && IsWorkOffsetNumber(gG10.workIndex)) {
    static const char* const kLetters[3] = {"X", "Y", "Z"};
    // G54.1 P n (entry n + 6) is L20 P n on the machine, the others L2.
    const int32_t index = gG10.workIndex;
    std::string text = index > 6 ? CFormatString("G10L20P%d", index - 6) : CFormatString("G10L2P%d", index);
    for (int a = 0; a < 3; ++a)
      if (gG10.axes & (1 << a))
        text += OptNcWordText(kLetters[a], RoundToInt(unit * gWorkOffsets.entries[gG10.workIndex][a]));
    Carry(text);
    Note().originChanged = 1;
  }
  if (IsToolOffsetNumber(gG10.toolIndex)) {
    std::string text = gG10.toolL != 0 ? CFormatString("G10L%dP%d", gG10.toolL, gG10.toolIndex)
                                       : CFormatString("G10P%d", gG10.toolIndex);
    ToolOffsetValues* memories[2] = {};
    ToolOffsetMemoriesOfG10(gController.offsetMemoryType, gG10.toolL, memories);
    const double value = (*memories[0])[gG10.toolIndex];
    Carry(text + OptNcWordText("R", RoundToInt(unit * value)));
    Note().lengthChanged = 1;
  }
}

// G52 as the local shift it left, in absolute values.
void CarryLocalShift() {
  const int unit = OptNcUnit();
  const double* shift = gNcModal.localShift[gNcModal.workOffsetIndex];
  Carry("G52" + OptNcWordText("X", RoundToInt(unit * shift[0])) + OptNcWordText("Y", RoundToInt(unit * shift[1])) +
        OptNcWordText("Z", RoundToInt(unit * shift[2])));
  Note().originChanged = 1;
}

// A line of a reader plug-in: its machine words as the record gave them.
void NotePluginLine() {
  const NcBlock& b = gNcBlock;
  if (b.tWord != 0) Carry(CFormatString("T%02d", b.tWord));
  if (b.mCode >= 0) Carry(CFormatString("M%02d", b.mCode));
  if (b.sWord != 0) Carry(CFormatString("S%d", b.sWord));
}

}  // namespace

void BeginOptNcLineNote() {
  gOptNcWriter.lineNote = OptNcLineNote{};
  gOptNcWriter.lineNote.serial = gNcBlock.lineSerial;
  gG10 = G10Words{};
}

void NoteOptNcWord(const char* line, int32_t from, int32_t to, int32_t offsetNumber) {
  const char c = line[from];
  if (to <= from || !((c >= 'A' && c <= 'Z') || c == '(')) return;
  const std::string word = WordText(line, from, to);
  if (c == 'G') return NoteGWord();
  if (gG10.seen && gNcBlock.gCode == 10 && NoteG10Word(c, offsetNumber)) return;
  const int axis = AxisOfLetter(c);
  if (axis >= 0) return NoteAxisWord(axis);
  switch (c) {
    case 'M': return NoteMWord(word);
    case 'T': return NoteTWord(word);
    case 'S': return Carry(word);
    case 'H':
      if (Osp() && gNcModal.ospCoordMode != 0) Note().originChanged = 1;
      else Note().lengthChanged = 1;
      return Carry(word);
    case 'O':
      if (gNcReader.level == 0 && DigitsOnlyAfterLetter(word) && Note().programNumber.empty())
        Note().programNumber = word;
      return;
    case '(': return Carry(word);
    default: return;
  }
}

void EndOptNcLineNote() {
  OptNcWriter& w = gOptNcWriter;
  if (gReaderPluginIndex >= 0) NotePluginLine();
  if (gG10.seen) CarryG10();
  if (Normal() && gNcModal.g52Block) CarryLocalShift();
  const OptNcLineNote& n = w.lineNote;
  if (n.words.empty() && n.programNumber.empty() && n.axesGiven == 0 && !n.cycleWord && !n.lengthChanged &&
      !n.originChanged && !n.toolChanged)
    return;
  w.notes.push_back(n);
}
