// Axis words, offsets and the address words of the block interpreter.
#include "nc/axis_words.h"

#include <cfloat>
#include <cmath>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/line_grammar.h"
#include "definitions/offset_memory.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cutting_profile.h"
#include "nc/nc_state.h"
#include "nc/nc_words.h"

namespace {

// Code 80 is the cancelled state, so every other value of cycleCode counts as a cycle in force.
bool CycleActive() { return gNcModal.cycleCode != 80; }

// ApplyAxisScaling of the transforms: the factor in force about the centre,
// on the axes SCALE EFFECT names.
double ScaledCoordinate(int axis, double value) {
  const NcModalState& m = gNcModal;
  if (!gController.scaleEffect[axis]) return value;
  const double factor = m.scaleUniform ? m.scaleFactor : m.axisScale[axis];
  // The centre is the fixed point: with centre 10 and factor 2, a value of 15 becomes (15 - 10) *
  // 2 + 10 = 20, and 10 stays 10.
  return (value - m.scaleCentre[axis]) * factor + m.scaleCentre[axis];
}

// An ordinary position word (G of 500 or below, not 51, 52, 53).
void TakePosition(NcLineWords& w, int axis) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  const int32_t g = b.gCode;
  double v = 0.0;
  ParseCoordinateWord(w, v);
  // The sign is turned before the incremental base is added, so under G91 only the step is
  // reversed and not the whole position.
  if (gAxisMapping.signFlags[axis]) v = -v;
  b.words[axis] = v;
  // After an OSP G71 the next Z word is the return level. It is taken as absolute, leaves
  // lastPosition alone and clears the flag, so a second Z is a position again.
  if (axis == 2 && IsOspDialect() && m.ospG71) {
    if (m.scaling && g != 92) b.words[2] = ScaledCoordinate(2, b.words[2]);
    m.ospReturnLevel = b.words[2];
    m.ospG71 = 0;
  } else {
    // The values of a G92 are taken as written, neither added to the last position nor scaled.
    if (m.incremental && g != 92) b.words[axis] += m.lastPosition[axis];
    // lastPosition is stored before scaling, because the next incremental word adds to it. From
    // 10, with factor 2 about 0, G91 X5. stores 15 and moves to 30; a second X5. stores 20 and
    // moves to 40. Storing the scaled value would scale it again with every word.
    m.lastPosition[axis] = b.words[axis];
    if (m.scaling && g != 92) b.words[axis] = ScaledCoordinate(axis, b.words[axis]);
  }
  b.moveGiven = 1;
}

void TakeRotationCentre(NcLineWords& w, int axis) {
  double v = 0.0;
  ParseCoordinateWord(w, v);
  // The word is read even when the level is out of range, and its value is then dropped instead of
  // being written past the table.
  const int32_t level = gNcModal.rotationLevels;
  if (level >= 0 && level < NC_ROTATION_LEVELS) gNcModal.rotationCentre[level][axis] = v;
}

void TakeReferenceWord(NcLineWords& w, int axis) {
  NcModalState& m = gNcModal;
  double v = 0.0;
  ParseCoordinateWord(w, v);
  float value = ToFloat(v);
  if (m.refReturn == 1) {
    // The intermediate point is relative to the block's end field, not to lastPosition, which the
    // reference return words do not update here.
    if (m.incremental) value += ToFloat(gNcBlock.end[axis]);
    m.refIntermediate[axis] = value;
    m.refIntermediateGiven[axis] = 1;
  } else {
    // An incremental return point counts from the intermediate point: with 50 there, a word of 20
    // gives 70.
    if (m.incremental) value += ToFloat(m.refIntermediate[axis]);
    m.refG29Point[axis] = value;
    m.refG29Given[axis] = 1;
  }
}

// G10 tool offsets on the R word, written in single precision at entry n.
void WriteToolOffsetByG10(NcLineWords& w) {
  double v = 0.0;
  ParseCoordinateWord(w, v);
  // The entry number is the one the P word left in offsetNumber, so P must be read before R. The L
  // word fills the same field and therefore has to come before P.
  const int32_t n = w.offsetNumber;
  if (!IsToolOffsetNumber(n)) return;  // outside the memories: writes nothing
  const bool add = gNcModal.incremental != 0;
  const float value = ToFloat(v);  // beyond the memories' range: refused where it is used
  ToolOffsetValues* memories[2] = {};
  const int count = ToolOffsetMemoriesOfG10(gController.offsetMemoryType, gNcModal.g10L, memories);
  // The count says how many of the two memories are written. Under G91 each one adds to its own
  // old entry, so they may end with different values.
  for (int k = 0; k < count; ++k) (*memories[k])[n] = add ? (*memories[k])[n] + value : value;
}

// Needs an hNumber already checked as an index, as ReadHWord does. With lengthComp 0 the offset
// comes out as 0, and the H number waits for SetLengthCompensation.
void SetLengthOffsetFromH() {
  NcModalState& m = gNcModal;
  const int32_t h = m.hNumber;
  double value = gToolOffsets.hLength[h];
  // In automatic mode the arbor height replaces the stored length for good. It is read back from
  // the table, so this offset and a later one from the same entry start from the same
  // single-precision value.
  if (gController.hCodeAuto) {
    gToolOffsets.hLength[h] = static_cast<float>(CurrentArborTopHeight());
    value = gToolOffsets.hLength[h];
  }
  m.lengthOffset = CheckedToolOffset(m.lengthComp * (value + gToolOffsets.hWear[h]));
  // Only an offset other than 0 is remembered, so the last effective one outlives a cancel.
  if (m.lengthOffset != 0.0) m.lastLengthOffset = m.lengthOffset;
}

}  // namespace

double CurrentToolDiameter() { return gCurrentTool.tool.diameter; }

// Takes the value as double so that a sum beyond single precision is still seen: 3e38 + 3e38 is
// finite here but above FLT_MAX. Such a value becomes offset 0, and the error is set only if no
// earlier one is waiting.
double CheckedToolOffset(double value) {
  if (std::isfinite(value) && std::fabs(value) <= FLT_MAX) return value;
  if (gNcReader.errorCode == NC_ERROR_NONE) gNcReader.errorCode = NC_ERROR_OFFSET_RANGE;
  return 0.0;
}

double CurrentArborTopHeight() { return gToolProfile.arborTopHeight; }

// The order of the tests decides what the word means: an active cycle first, then the G code of
// the block, then the modal states, and a plain position only when nothing else claims it.
void ReadAxisWord(NcLineWords& w, int axis) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  ++w.cursor;
  // State 1 is left by CancelLengthCompensation. The first axis word of a block other than the G49
  // block moves it on to 2.
  if (m.lengthCancelState == 1 && b.gCode != 49) m.lengthCancelState = 2;
  m.axisWordGiven = 1;
  // During a cycle the word along the tool axis is the hole bottom. It leaves the block's end
  // point alone, so only the plane words move the hole position.
  if (CycleActive() && axis == gPlaneAxes.normal) {
    ParseCoordinateWord(w, m.cycleBottom);
    return;
  }
  const int32_t g = b.gCode;
  double v = 0.0;
  if (g == 52) {
    if (!IsNormalDialect()) return TakePosition(w, axis);  // an ordinary position there
    ParseCoordinateWord(w, v);
    double& shift = m.localShift[m.workOffsetIndex][axis];
    // With a shift of 10, X5. makes it 15 under G91 and 5 under G90. Only the shift of the current
    // work offset changes, and no move is given.
    shift = m.incremental ? shift + v : v;
    return;
  }
  if (g == 53) {
    ParseCoordinateWord(w, v);
    // The word is a machine coordinate and is turned into the work frame: with the origin at 100,
    // X0. becomes -100. G91 has no effect on it.
    b.words[axis] = v - gWorkOrigin[axis];
    m.lastPosition[axis] = b.words[axis];
    b.moveGiven = 1;
    return;
  }
  if (g == 51) {
    ParseCoordinateWord(w, m.scaleCentre[axis]);
    return;
  }
  if (g == 501 || g == 511) {
    ParseCoordinateWord(w, m.mirrorCentre[axis]);
    m.mirror[axis] = g == 511 ? 1 : 0;
    // Worked out anew from all three flags, since 501 may clear one axis while another stays
    // mirrored.
    m.mirrorAny = m.mirror[0] || m.mirror[1] || m.mirror[2] ? 1 : 0;
    return;
  }
  if (g > 500) return;  // passed over

  // X looks for a G68 of its line before the reference return; Y and Z after.
  if (axis == 0 && m.rotationMode == 1) return TakeRotationCentre(w, axis);
  if (m.refReturn == 1 || m.refReturn == 2) return TakeReferenceWord(w, axis);
  if (m.refReturn == 0 && m.rotationMode == 1) return TakeRotationCentre(w, axis);
  if (m.refReturn == 0 && m.g10L == 2) return WriteWorkOffsetByAxis(w, axis);
  TakePosition(w, axis);
}

void ReadCycleKWord(NcLineWords& w) {
  NcModalState& m = gNcModal;
  ++w.cursor;
  if (IsOspDialect()) {
    double v = 0.0;
    ParseCoordinateWord(w, v);
    // The K depth of an OSP cycle is written into the controller settings, so it stays in force
    // for later blocks until another K replaces it.
    if (m.cycleCode == 83) gController.g83Depth = static_cast<float>(v);
    if (m.cycleCode == 73) gController.g73Depth = static_cast<float>(v);
    return;
  }
  ParseIntWord(w, w.offsetNumber);
  m.cycleRepeat = w.offsetNumber;
  // K0 stays a count of 0 unless the controller ignores it; then the cycle runs once.
  if (m.cycleRepeat == 0 && gController.cycleK0Ignore) m.cycleRepeat = 1;
  if (IsHeidenhainDialect()) m.cycleRepeat = 1;
}

void ReadArcCentreWord(NcLineWords& w, int axis) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  ++w.cursor;
  // In a G51 block these words are the factors per axis and not an arc centre, so the arc fields
  // stay untouched.
  if (b.gCode == 51) {
    if (IsNormalDialect()) ParseWordDivided(w, m.axisScale[axis], gController.scaleUnit);
    else if (IsOspDialect()) ParseWordDivided(w, m.axisScale[axis], 1);
    return;
  }
  double v = 0.0;
  ParseCoordinateWord(w, v);
  if (gAxisMapping.signFlags[axis]) v = -v;
  m.ijkWords[axis] = v;
  if (IsNormalDialect() && m.rotationMode == 1) {
    const int32_t level = m.rotationLevels;
    // I, J and K give axis codes 1, 2 and 3. Zero words are passed over, so I0 J0 K1 leaves 3
    // whatever the order of the words.
    if (v != 0.0 && level >= 0 && level < NC_ROTATION_LEVELS) m.rotationAxisCode[level] = axis + 1;
    return;
  }
  // Only the factor is applied and not the scale centre: I5. at factor 2 becomes 10.
  if (m.scaling && gController.scaleEffect[axis])
    m.ijkWords[axis] *= m.scaleUniform ? m.scaleFactor : m.axisScale[axis];
  m.ijkGiven = 1;
  // I/J/K and R each set the arc mode, so the last one on the line decides how CompleteArcGeometry
  // finds the centre.
  m.arcMode = 1;
}

void ReadRWord(NcLineWords& w) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  ++w.cursor;
  const int32_t level = m.rotationLevels;
  if (IsNormalDialect() && b.gCode == 68) {
    // With both rotation levels taken the angle has no place and is passed over.
    if (level >= 0 && level < NC_ROTATION_LEVELS)
      ParseWordDivided(w, m.rotationAngle[level], gController.angleUnit);
    return;
  }
  if (IsNormalDialect() && m.g10Pending) return WriteToolOffsetByG10(w);
  // The cursor is already past the R, so T and S here complete RTS. It counts only inside a
  // subprogram; at level 0 the R is read as a number.
  if (IsOspDialect() && gNcReader.level >= 1 && w.line[w.cursor] == 'T' &&
      w.line[w.cursor + 1] == 'S')
    return ReturnFromSubprogram(w);
  if (m.cycleCode == 80) {
    m.arcMode = 2;
    // The radius keeps its sign, which CentreFromRadius needs to choose the side of the chord.
    ParseCoordinateWord(w, b.startRadius);
  } else {
    ParseCoordinateWord(w, m.cycleR);
  }
}

void ReadPWord(NcLineWords& w) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  ++w.cursor;
  if (b.gCode == 51) {
    if (IsNormalDialect()) ParseWordDivided(w, m.scaleFactor, gController.scaleUnit);
    else if (IsOspDialect()) ParseWordDivided(w, m.scaleFactor, 1);
    // P gives one factor for all axes, and ScaledCoordinate then passes over the factors per axis.
    m.scaleUniform = 1;
    return;
  }
  if (m.g10Pending || m.g10L == 2 || m.g10L == 20) {
    ParseIntWord(w, w.offsetNumber);
    if (m.g10L == 20) {
      // The L20 numbers follow six others: P1 becomes 7. L is then set to 2, because ReadAxisWord
      // looks for 2 alone; a second P on the line is not shifted again. L must therefore stand
      // before P, and P before the axis words.
      w.offsetNumber += 6;
      m.g10L = 2;
    }
    return;
  }
  if (b.mCode == 98 || (!CycleActive() && m.lastCycleCode == 80)) {
    if (m.dwellBlock) {
      ParseMilliWord(w, m.cycleP);
    } else if (b.gCode == 30) {
      ParseIntWord(w, w.offsetNumber);
      // The index counts from 0, so P2 gives 1. Its range is checked in HandOutSecondLeg, where it
      // is used.
      m.refPointIndex = w.offsetNumber - 1;
    } else if (b.mCode == 98 || b.mCode == 198) {
      CallSubprogramByNumber(w);
    } else {
      ParseRealWord(w, m.cycleP);
    }
    return;
  }
  if (IsHeidenhainDialect()) ParseNumberedParameterWord(w.cursor, w.line);
  else ParseMilliWord(w, m.cycleP);
}

void ReadQWord(NcLineWords& w) {
  NcModalState& m = gNcModal;
  ++w.cursor;
  ParseCoordinateWord(w, m.cycleQ);
  // The HEIDENHAIN cycles take Q as an amount, so its sign is dropped.
  if (IsHeidenhainDialect() && CycleActive() && m.cycleQ < 0) m.cycleQ = -m.cycleQ;
}

void ReadLWord(NcLineWords& w) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  ++w.cursor;
  ParseIntWord(w, w.offsetNumber);
  const int32_t v = w.offsetNumber;
  // L2 and L20 are about work offsets and are taken without g10Pending; the other L values choose
  // a tool offset memory further down.
  if (IsNormalDialect() && b.gCode == 10 && (v == 2 || v == 20)) {
    m.g10L = v;
  } else if (IsNormalDialect() && (b.motion == 2 || b.motion == 3)) {
    // an arc block's L is not a repeat count
  } else if (m.g10Pending) {
    m.g10L = v;
  } else {
    m.cycleRepeat = v;
    if (v == 0 && CycleActive() && gController.cycleL0Ignore) m.cycleRepeat = 1;
    if (IsHeidenhainDialect()) m.cycleRepeat = 1;
  }
}

void ReadDWord(NcLineWords& w) {
  NcModalState& m = gNcModal;
  ++w.cursor;
  ParseIntWord(w, m.dNumber);
  // A number outside the memories becomes 0, so the lookups below always have a valid index.
  if (!IsToolOffsetNumber(m.dNumber)) m.dNumber = 0;
  const int32_t d = m.dNumber;
  double value = gToolOffsets.dRadius[d];
  if (d >= 1 && gController.dCodeAuto) {
    value = CurrentToolDiameter() * 0.5;
    // Stored as well as used, because StartCutterCompensation takes the radius from the table when
    // the side is given later. D0 is left as it is.
    gToolOffsets.dRadius[d] = static_cast<float>(value);
  }
  // The side carries the sign: radius 5, wear 0.1 and side -1 give -5.1. With no side the result
  // is 0.
  m.compRadius = CheckedToolOffset(m.compSide * (value + gToolOffsets.dWear[d]));
}

void ReadHWord(NcLineWords& w) {
  NcModalState& m = gNcModal;
  const int32_t g = gNcBlock.gCode;
  // Tested before the cursor moves, so SelectOspWorkOffset starts on the H itself.
  if (IsOspDialect() && m.ospCoordMode != 0 && (g == 15 || g == 16)) return SelectOspWorkOffset(w);
  ++w.cursor;
  ParseIntWord(w, m.hNumber);
  if (!IsToolOffsetNumber(m.hNumber)) m.hNumber = 0;
  if (m.hNumber == 0) {
    m.lengthComp = 0;
    m.lengthOffset = 0.0;
    return;
  }
  SetLengthOffsetFromH();
}

void StartCutterCompensation(int32_t side) {
  NcModalState& m = gNcModal;
  // A negative plane is seen from its other side, where left and right change places.
  m.compSide = m.plane < 0 ? -side : side;
  if (IsHeidenhainDialect()) {
    const int t = gCurrentToolNo;
    const bool known = IsToolOffsetNumber(t);
    const float radius = known ? gToolOffsets.dRadius[t] : 0.0f;
    // Without a stored radius the tool's own diameter is used, and the wear is then not added.
    if (radius == 0.0f)
      m.compRadius = m.compSide * CurrentToolDiameter() * 0.5;
    else
      m.compRadius = CheckedToolOffset((radius + gToolOffsets.dWear[t]) * m.compSide);
    return;
  }
  const int32_t d = IsToolOffsetNumber(m.dNumber) ? m.dNumber : 0;
  const float sum = gToolOffsets.dRadius[d] + gToolOffsets.dWear[d];
  m.compRadius = CheckedToolOffset(static_cast<float>(static_cast<float>(m.compSide) * sum));
}

void SetLengthCompensation(int32_t sign) {
  NcModalState& m = gNcModal;
  const int32_t h = IsToolOffsetNumber(m.hNumber) ? m.hNumber : 0;
  m.lengthComp = sign;
  const float sum = gToolOffsets.hLength[h] + gToolOffsets.hWear[h];
  // Uses the H number read last, possibly lines ago. Unlike SetLengthOffsetFromH, this also
  // remembers an offset of 0.
  m.lengthOffset = CheckedToolOffset(sign * static_cast<double>(sum));
  m.lastLengthOffset = m.lengthOffset;
}

void CancelLengthCompensation() {
  NcModalState& m = gNcModal;
  // Must come before lengthComp is cleared, since only a compensation in force arms the delayed
  // cancel that ReadAxisWord carries on.
  if (m.lengthComp != 0 && gController.g49Mode == 1) m.lengthCancelState = 1;
  m.lengthComp = 0;
  m.lengthOffset = 0.0;
}
