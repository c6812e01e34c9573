// Work offsets, G52, G92 and the rotation set-up.
#include "nc/work_offsets.h"

#include <cmath>

#include "definitions/control_point.h"
#include "definitions/controller_table.h"
#include "definitions/offset_memory.h"
#include "nc/nc_state.h"
#include "nc/nc_words.h"

namespace {

// The scan runs from the cursor to the end of the line and matches capitals only, so letters
// already read do not count.
bool HasArcCentreLetterAfter(const NcLineWords& w) {
  for (int32_t j = w.cursor; j < w.length; ++j)
    if (w.line[j] == 'I' || w.line[j] == 'J' || w.line[j] == 'K') return true;
  return false;
}

// Moves the block's end, the control point, the words and the base of
// incremental words from the old origin's frame into the new one.
void ReExpress(const double oldOrigin[3], const double newOrigin[3]) {
  // Origin plus coordinate stays the same point: with the old origin at 100 and the new one at
  // 150, d is -50, an end of 20 becomes -30, and 150 - 30 is still 120. The control point is taken
  // from the block's words, not from its own earlier value. gWorkOrigin is left to the caller.
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  for (int a = 0; a < 3; ++a) {
    const double d = oldOrigin[a] - newOrigin[a];
    b.end[a] += d;
    gControlPoint[a] = b.words[a] + d;
    b.words[a] = gControlPoint[a];
    m.lastPosition[a] += d;
  }
}

}  // namespace

// index addresses both tables unchecked, so it must be a valid offset number.
double WorkOriginOf(int32_t index, int axis) {
  const NcModalState& m = gNcModal;
  // EXOFS is added below for each index, so asking for EXOFS itself must contribute no second
  // entry. With EXOFS 5, entry 100, G92 shift -20 and local shift 3 the origin is 88.
  const double entry = index != WORK_OFFSET_EXOFS ? gWorkOffsets.entries[index][axis] : 0.0;
  return gWorkOffsets.entries[WORK_OFFSET_EXOFS][axis] + m.g92Shift[axis] + entry +
         m.localShift[index][axis];
}

void SelectWorkOffset(NcLineWords& w) {
  NcModalState& m = gNcModal;
  const int32_t g = gNcBlock.gCode;
  // G54 gives 1 and G59 gives 6; the P numbers continue from there, so P1 gives 7 and P3 gives 9.
  int32_t index = g - 53;
  if (g == 54 && w.cursor < w.length && w.line[w.cursor] == 'P') {
    ++w.cursor;
    int32_t p = 0;
    ParseIntWord(w, p);
    // A P number out of range becomes -1, which the check below turns away before anything
    // changes.
    index = p >= 0 && p <= WORK_OFFSET_COUNT ? p + 6 : -1;
  } else if (g == 54 && w.cursor >= 2 && w.line[w.cursor - 2] == '.' && w.line[w.cursor - 1] == '1') {
    index = 7;
  }
  if (!IsWorkOffsetNumber(index)) return;  // beyond the table: selects nothing
  double oldOrigin[3], newOrigin[3];
  for (int a = 0; a < 3; ++a) {
    oldOrigin[a] = gWorkOrigin[a];
    newOrigin[a] = WorkOriginOf(index, a);
  }
  m.workOffsetIndex = index;
  ReExpress(oldOrigin, newOrigin);
  for (int a = 0; a < 3; ++a) gWorkOrigin[a] = newOrigin[a];
}

// Steps over the character at the cursor and reads the offset number behind it. G15 moves the
// origin at once; for G16 only the index is kept, for ApplyOspCoordinateShift to use.
void SelectOspWorkOffset(NcLineWords& w) {
  NcModalState& m = gNcModal;
  ++w.cursor;
  int32_t index = 0;
  ParseIntWord(w, index);
  if (!IsWorkOffsetNumber(index)) return;
  m.workOffsetIndex = index;
  if (gNcBlock.gCode != 15) return;  // G16 shifts after the line
  double oldOrigin[3], newOrigin[3];
  for (int a = 0; a < 3; ++a) {
    oldOrigin[a] = gWorkOrigin[a];
    // The entry alone becomes the origin here: EXOFS, the G92 shift and the local shift are not
    // added, unlike in SelectWorkOffset.
    newOrigin[a] = gWorkOffsets.entries[index][a];
  }
  ReExpress(oldOrigin, newOrigin);
  for (int a = 0; a < 3; ++a) gWorkOrigin[a] = newOrigin[a];
}

// Passes the points through ReExpress with the selected entry as the new origin, but leaves
// gWorkOrigin as it was, so the origin in force does not change.
void ApplyOspCoordinateShift() {
  const int32_t index = gNcModal.workOffsetIndex;
  if (!IsWorkOffsetNumber(index)) return;
  double oldOrigin[3], shifted[3];
  for (int a = 0; a < 3; ++a) {
    oldOrigin[a] = gWorkOrigin[a];
    shifted[a] = gWorkOffsets.entries[index][a];
  }
  ReExpress(oldOrigin, shifted);
}

void WriteWorkOffsetByAxis(NcLineWords& w, int axis) {
  NcModalState& m = gNcModal;
  double v = 0.0;
  ParseCoordinateWord(w, v);
  const int32_t n = w.offsetNumber;
  if (!IsWorkOffsetNumber(n)) return;  // beyond the table: writes nothing
  double& entry = gWorkOffsets.entries[n][axis];
  // An incremental word adds to the stored entry: 2.5 on an entry of 10 gives 12.5, while an
  // absolute word makes it 2.5.
  entry = m.incremental ? v + entry : v;
  // The origin in force moves only when the entry written is part of it.
  if (n == m.workOffsetIndex || n == WORK_OFFSET_EXOFS)
    gWorkOrigin[axis] = WorkOriginOf(m.workOffsetIndex, axis);
}

// Rebuilds the origin from its parts, so the local shift of the current index must be stored
// before this call. The origins before and after are both kept, and the block's coordinates are
// not re-expressed here.
void ApplyG52Origin() {
  NcModalState& m = gNcModal;
  for (int a = 0; a < 3; ++a) {
    m.g52OriginBefore[a] = gWorkOrigin[a];
    gWorkOrigin[a] = WorkOriginOf(m.workOffsetIndex, a);
    m.g52OriginAfter[a] = gWorkOrigin[a];
  }
}

void ApplyG92() {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  // g92Seen must be read before it is set below: in a g92Mode other than 0, the first G92 only
  // sets the coordinates and later ones also move the origin.
  const bool shifts = gController.g92Mode == 0 || m.g92Seen;
  for (int a = 0; a < 3; ++a) {
    const double c = gControlPoint[a];
    const double w = b.words[a];
    if (shifts) {
      // The shift keeps the tool where it is: with origin 100, control point 30 and word 10 the
      // origin becomes 120, and 120 + 10 is the same 130. g92Shift must collect it too, since
      // WorkOriginOf rebuilds the origin from that sum.
      if (IsNormalDialect()) m.g92Shift[a] += c - w;
      gWorkOrigin[a] += c - w;
    }
    m.lastPosition[a] = w;
    gControlPoint[a] = w;
    b.end[a] = w;
    b.start[a] = w;
    b.previousWords[a] = w;
  }
  if (!m.g92Seen) {
    // Runs after the loop so that it adds the origin already shifted by this G92.
    for (int a = 0; a < 3; ++a) m.firstG92Point[a] = b.words[a] + gWorkOrigin[a];
    m.g92Seen = 1;
  }
}

void StartRotation(NcLineWords& w) {
  NcModalState& m = gNcModal;
  w.g68Read = 1;
  m.rotationMode = 1;
  int32_t level = m.rotationLevels;
  // Going back to level 0 makes FinishRotation overwrite the old plane rotation instead of
  // stacking on it. A level 0 with an axis code stays, and the new rotation goes to level 1.
  if (level > 0 && m.rotationAxisCode[0] == 0) level = 0;  // a plane rotation is replaced
  m.rotationLevels = level;
  if (level >= NC_ROTATION_LEVELS) return;
  if (!HasArcCentreLetterAfter(w)) {
    // The centre is the block's position words, unless an I, J or K follows; then words and centre
    // both start from zero.
    for (int a = 0; a < 3; ++a) m.rotationCentre[level][a] = gNcBlock.words[a];
  } else {
    for (int a = 0; a < 3; ++a) {
      gNcBlock.words[a] = 0.0;
      m.rotationCentre[level][a] = 0.0;
    }
  }
}

void FinishRotation() {
  NcModalState& m = gNcModal;
  const int32_t level = m.rotationLevels;
  if (level < 0 || level >= NC_ROTATION_LEVELS) {
    // Both levels are taken: the rotations in force stay, and the words that
    // follow are positions again.
    m.rotationMode = 2;
    return;
  }
  // A default angle applies only to a plane rotation; a zero angle about a coded axis stays zero.
  if (m.rotationAngle[level] == 0.0 && m.rotationAxisCode[level] == 0)
    m.rotationAngle[level] = gController.defaultRotationAngle;
  int32_t* axes = m.rotationAxes[level];
  switch (m.rotationAxisCode[level]) {
    // The first two entries span the turning plane and the third is the axis turned about, in
    // cyclic order: code 1 turns axis 1 towards axis 2 about axis 0.
    case 1: axes[0] = 1; axes[1] = 2; axes[2] = 0; break;
    case 2: axes[0] = 2; axes[1] = 0; axes[2] = 1; break;
    case 3: axes[0] = 0; axes[1] = 1; axes[2] = 2; break;
    default: axes[0] = gPlaneAxes.first; axes[1] = gPlaneAxes.second; axes[2] = gPlaneAxes.normal; break;
  }
  // The angle is in degrees and the factor is pi / 180, so 90 gives a sine of 1.
  m.rotationSin[level] = std::sin(m.rotationAngle[level] * 0.0174532925199433);
  m.rotationCos[level] = std::cos(m.rotationAngle[level] * 0.0174532925199433);
  m.rotationLevels = level + 1;
  // A plane rotation does not stack on a coded-axis one: the count falls back to 1 and its axes,
  // angle, sine and cosine move down to level 0.
  if (m.rotationLevels == 2 && m.rotationAxisCode[0] > 0 && m.rotationAxisCode[1] == 0) {
    m.rotationLevels = 1;
    m.rotationAxisCode[0] = 0;
    for (int a = 0; a < 3; ++a) m.rotationAxes[0][a] = m.rotationAxes[1][a];
    m.rotationAngle[0] = m.rotationAngle[1];
    m.rotationSin[0] = m.rotationSin[1];
    m.rotationCos[0] = m.rotationCos[1];
  }
  // A plane rotation still at zero after the default was applied turns nothing, so rotation is
  // switched off altogether.
  if (m.rotationAxisCode[0] == 0 && m.rotationAngle[0] == 0.0) {
    m.rotationLevels = 0;
    m.rotationMode = 0;
  } else {
    m.rotationMode = 2;
  }
}
