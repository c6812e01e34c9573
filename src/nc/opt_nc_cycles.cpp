// Canned cycles in the optimised NC program: the cycle's block as the machine
// reads it (its G code, G98/G99, the hole, the bottom, R, Q, P and F), in
// absolute values, in place of the moves the simulation made of it, so that
// the control makes its own pecks, dwells and spindle reversals. A hole of the
// same cycle after it gives only what changed, as a program does.
#include "definitions/control_point.h"
#include "definitions/controller_table.h"
#include "definitions/machine_table.h"
#include "definitions/reader_values.h"
#include "definitions/settings.h"
#include "kernel/vector_math.h"
#include "nc/block_transforms.h"
#include "nc/canned_cycles.h"
#include "nc/nc_state.h"
#include "nc/opt_nc_writer.h"
#include "nc/pending_moves.h"
#include "platform/os/c_locale_numbers.h"

namespace {

bool Tapping(int32_t code) { return code == 74 || code == 84; }
bool Dwells(int32_t code) { return code == 76 || code == 82 || code == 88 || code == 89; }
bool Pecks(int32_t code) { return code == 73 || code == 83 || code == 76 || code == 87; }

int32_t Increments(double position) { return RoundToInt(OptNcUnit() * position); }

// The F word of the cycle: the programmed feed, whole numbers as the rest of
// the program has them; a tap keeps its own (its feed is tied to the spindle,
// or is its pitch for rigid tapping).
std::string CycleFeed(int32_t code) {
  const NcModalState& m = gNcModal;
  if (Tapping(code)) return OptNcFeedText(m.rigidTap ? m.rigidTapPitch : m.modalFeed);
  // The feed down the tool axis: no faster than that axis takes.
  const int32_t limit = TruncateToInt(gMachine.maxFeedrate[gPlaneAxes.normal]);
  int32_t feed = SaneOptNcFeed(TruncateToInt(m.modalFeed));
  if (limit > 0 && feed > limit) feed = limit;
  return OptNcFeedText(feed);
}

// The cycle's words from the interpreter's state for the hole at words
// (program coordinates, before rotation and mirror).
OptNcCycle CycleAt(const double* words) {
  const NcModalState& m = gNcModal;
  const bool heidenhain = gController.dialect == DIALECT_HEIDENHAIN;
  OptNcCycle c;
  c.code = m.cycleCode;
  if (gController.dialect != DIALECT_OSP) c.returnWord = m.returnToInitial == 0 && m.cycleRepeat <= 1 ? 99 : 98;
  double rLevel = 0.0, bottom = 0.0;
  CannedCycleLevels(heidenhain ? m.cycleP2 : m.cycleBottom, heidenhain ? m.cycleP1 : m.cycleR, m.cycleIncremental,
                    m.cycleInitialLevel, rLevel, bottom);
  double hole[3] = {words[0], words[1], words[2]};
  TransformNurbsPoint(hole);
  for (int a = 0; a < 3; ++a) c.holeWords[a] = Increments(a == gPlaneAxes.normal ? bottom : hole[a]);
  c.rWord = Increments(rLevel);
  c.qWord = Pecks(c.code) ? Increments(heidenhain ? m.cycleP3 : m.cycleQ) : 0;
  c.pWord = Dwells(c.code) ? RoundToInt(m.cycleP * 1000.0) : 0;
  c.feed = CycleFeed(c.code);
  return c;
}

std::string HoleWord(int axis, int32_t value) {
  static const char* const kLetters[3] = {"X", "Y", "Z"};
  return OptNcWordText(kLetters[axis], axis == 0 ? static_cast<int64_t>(value) * OptNcXFactor() : value);
}

// A whole block, or (modal) the words that differ from the cycle written
// before; a hole at the same place again gives its plane words.
std::string CycleBlock(const OptNcCycle& c, bool modal) {
  const OptNcCycle& last = gOptNcWriter.cycle;
  std::string text;
  if (c.returnWord != 0 && (!modal || c.returnWord != last.returnWord)) text += CFormatString("G%d", c.returnWord);
  if (!modal) text += CFormatString("G%02d", c.code);
  // The words in the order of their axes: the hole's, the bottom among them.
  std::string words[3];
  const int f = gPlaneAxes.first, s = gPlaneAxes.second, n = gPlaneAxes.normal;
  for (const int a : {f, s})
    if (!modal || c.holeWords[a] != last.holeWords[a]) words[a] = HoleWord(a, c.holeWords[a]);
  if (words[f].empty() && words[s].empty())
    for (const int a : {f, s}) words[a] = HoleWord(a, c.holeWords[a]);
  if (!modal || c.holeWords[n] != last.holeWords[n]) words[n] = HoleWord(n, c.holeWords[n]);
  text += words[0] + words[1] + words[2];
  if (!modal || c.rWord != last.rWord) text += OptNcWordText("R", c.rWord);
  if (c.qWord != 0 && (!modal || c.qWord != last.qWord)) text += OptNcWordText("Q", c.qWord);
  if (c.pWord != 0 && (!modal || c.pWord != last.pWord)) text += CFormatString("P%d", c.pWord);
  // A block that only positions (its K0 or L0 was not ignored).
  if (gNcModal.cycleRepeat == 0) text += gController.cycleK0Ignore ? "L0" : "K0";
  if (!modal || c.feed != last.feed) text += "F" + c.feed;
  return text;
}

}  // namespace

void WriteOptNcCycleHoles() {
  OptNcWriter& w = gOptNcWriter;
  const NcModalState& m = gNcModal;
  const NcPendingMoves& p = gNcPendingMoves;
  FlushOptNcBlock();
  w.cycleLine = gNcBlock.lineSerial;
  // A repeated block under G91 steps on by its own move for each hole.
  const int holes = m.cycleIncremental && m.cycleRepeat > 1 ? m.cycleRepeat : 1;
  double hole[3] = {p.cycleEndWords[0], p.cycleEndWords[1], p.cycleEndWords[2]};
  for (int k = 0; k < holes; ++k) {
    const OptNcCycle c = CycleAt(hole);
    const bool modal = k > 0 || (w.cycleOpen && !w.cycleWordSeen && c.code == w.cycle.code);
    PutOptNcText(CycleBlock(c, modal) + "\n");
    w.cycle = c;
    w.cycleOpen = 1;
    for (const int a : {gPlaneAxes.first, gPlaneAxes.second}) hole[a] += p.cycleEndWords[a] - p.cycleStartWords[a];
  }
  // What the machine's modal words now are is the cycle's.
  w.lastMotionWritten = w.lastOptWritten = w.lastKindWritten = w.lastFeedWritten = -1;
}

void EndOptNcCycleMoves() {
  OptNcWriter& w = gOptNcWriter;
  w.cycleLine = 0;
  w.pendingOffset = gNcModal.lengthComp != 0 ? gNcModal.lengthOffset : 0.0;
  for (int a = 0; a < 3; ++a) {
    w.lastWords[a] = OptNcIncrements(a, gControlPoint[a]);
    w.wordKnown[a] = 1;
    w.pendingStart[a] = w.pendingEnd[a] = gControlPoint[a];
  }
  w.pendingOpt = w.pendingKind = w.pendingMotion = -1;
}
