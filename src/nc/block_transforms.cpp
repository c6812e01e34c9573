// Coordinate transforms of a block.
#include "nc/block_transforms.h"

#include <cmath>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "kernel/current_tool.h"
#include "kernel/vector_math.h"
#include "nc/nc_state.h"
#include "nc/nurbs.h"

namespace {

// The rotation levels in force, highest first, applied to point.
void RotateThroughLevels(double point[3]) {
  const NcModalState& m = gNcModal;
  for (int32_t level = m.rotationLevels - 1; level >= 0; --level) {
    // A level beyond the arrays is passed over instead of ending the loop, so the levels that do
    // fit still turn the point.
    if (level >= NC_ROTATION_LEVELS) continue;
    double c[3];
    GetScaledAxisValues(m.rotationAxes[level], m.rotationCentre[level], c);
    RotatePointAboutCentre(point, m.rotationAxes[level], m.rotationCos[level], m.rotationSin[level], c);
  }
}

void MirrorPoint(double point[3]) {
  const NcModalState& m = gNcModal;
  for (int a = 0; a < 3; ++a)
    if (m.mirror[a]) point[a] = 2.0 * m.mirrorCentre[a] - point[a];
}

// Run by TransformBlockPoints in rotation mode 3. The words of the rotated axes take over the end
// point already reached, so the next line continues from where the rotation left the tool.
void EndRotation() {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  // Level 0's axis code decides how many axes are taken back, two for a plane rotation and three
  // otherwise, so it must be read before it is cleared below.
  if (m.rotationAxisCode[0] == 0) {
    b.words[m.rotationAxes[0][0]] = b.end[m.rotationAxes[0][0]];
    b.words[m.rotationAxes[0][1]] = b.end[m.rotationAxes[0][1]];
  } else {
    for (int a = 0; a < 3; ++a) b.words[a] = b.end[a];
  }
  if (m.lengthComp != 0) b.words[2] -= m.lengthOffset;
  m.rotationLevels = 0;
  m.rotationMode = 0;
  m.rotationAxisCode[0] = m.rotationAxisCode[1] = 0;
}

}  // namespace

// The values come out in the order of axes, not of X, Y, Z, because RotatePointAboutCentre indexes
// its centre that way: with axes {2, 0, 1}, result[0] holds the Z value.
void GetScaledAxisValues(const int32_t axes[3], const double point[3], double result[3]) {
  const NcModalState& m = gNcModal;
  for (int k = 0; k < 2; ++k) {
    double v = point[axes[k]];
    if (m.scaling && gNcBlock.gCode != 92 && gController.scaleEffect[axes[k]]) ApplyAxisScaling(axes[k], v);
    result[k] = v;
  }
  result[2] = point[axes[2]];
}

void ApplyAxisScaling(int32_t axis, double& value) {
  const NcModalState& m = gNcModal;
  if (!gController.scaleEffect[axis]) return;
  const double factor = m.scaleUniform ? m.scaleFactor : m.axisScale[axis];
  // The scaling centre itself stays put: centre 10 and factor 2 take 15 to 20, and 10 to 10.
  value = (value - m.scaleCentre[axis]) * factor + m.scaleCentre[axis];
}

// With cos 0, sin 1 and centre (1, 0, 5), the point (2, 0, 0) becomes (1, 1, 0) in the plane case
// and (1, 2, 5) in the other. Level 0's axis code selects the case for whichever level is being
// applied.
void RotatePointAboutCentre(double point[3], const int32_t axes[3], double cos, double sin,
                            const double centre[3]) {
  const int32_t a = axes[0], b = axes[1], c = axes[2];
  if (gNcModal.rotationAxisCode[0] == 0) {
    const double p = point[a] - centre[0];
    const double q = point[b] - centre[1];
    point[a] = p * cos - q * sin + centre[0];
    point[b] = p * sin + q * cos + centre[1];
    return;
  }
  // Both old values are saved first, since the second line still needs the unturned point[a].
  const double p = point[a], q = point[b];
  point[a] = p * cos - q * sin + centre[0];
  point[b] = p * sin + q * cos + centre[1];
  point[c] = point[c] + centre[2];
}

// A direction has no position, so no centre enters; adding one would change its length.
void RotateVectorInPlane(double vector[3], int32_t a, int32_t b, double cos, double sin) {
  const double p = vector[a], q = vector[b];
  vector[a] = p * cos - q * sin;
  vector[b] = q * cos + p * sin;
}

int IsSingleAxisInPlane() {
  const NcModalState& m = gNcModal;
  // The sign of the plane number is ignored. Numbers other than 17 and 18 fall through to the Y
  // and Z axes.
  const int plane = m.plane < 0 ? -m.plane : m.plane;
  int first = 2, second = 1;
  if (plane == 17) {
    first = 0;
    second = 1;
  } else if (plane == 18) {
    first = 2;
    second = 0;
  }
  return (m.mirror[first] != 0) != (m.mirror[second] != 0) ? 1 : 0;
}

void TransformBlockPoints() {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  const int height = gAxisMapping.gridHeightAxis;
  // Must come before end is overwritten. It also runs ahead of the mode 3 return, which therefore
  // leaves a block whose start equals its end.
  for (int a = 0; a < 3; ++a) b.start[a] = b.end[a];
  if (m.rotationMode == 3) {
    EndRotation();
    return;
  }
  for (double& w : b.words)
    if (std::fabs(w) < 0.000001) w = 0.0;
  // The offset, rotation and mirror below work on this copy, so the words stay in program
  // coordinates.
  for (int a = 0; a < 3; ++a) b.end[a] = b.words[a];
  if (m.lengthComp != 0) b.end[height] += m.lengthOffset;
  const bool arc = IsArc(b.motion);
  if (arc) {
    for (int a = 0; a < 3; ++a) b.centre[a] = b.arcCentre[a];
    if (m.lengthComp != 0) b.centre[height] += m.lengthOffset;
  }
  // The G68 line itself is not turned.
  if (m.rotationMode == 2 && b.gCode != 68 && m.rotationLevels > 0) {
    for (int32_t level = m.rotationLevels - 1; level >= 0; --level) {
      if (level >= NC_ROTATION_LEVELS) continue;
      const int32_t* axes = m.rotationAxes[level];
      const double cos = m.rotationCos[level], sin = m.rotationSin[level];
      double c[3];
      GetScaledAxisValues(axes, m.rotationCentre[level], c);
      RotatePointAboutCentre(b.end, axes, cos, sin, c);
      if (!arc) continue;
      RotatePointAboutCentre(b.arcCentre, axes, cos, sin, c);
      RotatePointAboutCentre(b.centre, axes, cos, sin, c);
      RotateVectorInPlane(b.startDirection, axes[0], axes[1], cos, sin);
      RotateVectorInPlane(b.arcNormal, axes[0], axes[1], cos, sin);
      // Rebuilt after both of its source vectors have turned, so that the three stay consistent at
      // each level.
      ComputeCrossProduct(b.arcNormal, b.startDirection, b.frameVector);
    }
  }
  if (!m.mirrorAny) return;
  for (int a = 0; a < 3; ++a) {
    if (!m.mirror[a]) continue;
    b.end[a] = 2.0 * m.mirrorCentre[a] - b.end[a];
    if (!arc) continue;
    b.arcCentre[a] = 2.0 * m.mirrorCentre[a] - b.arcCentre[a];
    b.centre[a] = 2.0 * m.mirrorCentre[a] - b.centre[a];
    // Directions only change sign, while points are reflected about the mirror centre: with centre
    // 10, an end of 15 becomes 5.
    b.startDirection[a] = -b.startDirection[a];
    m.ijkWords[a] = -m.ijkWords[a];
  }
  // Mirroring one plane axis reverses the sense of an arc and swaps left and right, so the
  // direction (5 - 2 = 3) and the compensation side change together; mirroring both is a half turn
  // and changes neither. Clearing arcSeen keeps the swap from being repeated until it is set
  // again.
  if (arc && IsSingleAxisInPlane() && m.arcSeen) {
    m.arcSeen = 0;
    b.motion = 5 - b.motion;
    m.compSide = -m.compSide;
    // The slot after the levels in force; with both levels taken there is
    // none, and no angle changes.
    if (m.rotationLevels >= 0 && m.rotationLevels < NC_ROTATION_LEVELS)
      m.rotationAngle[m.rotationLevels] = -m.rotationAngle[m.rotationLevels];
  }
}

int CheckBlockPositionRange() {
  const NcBlock& b = gNcBlock;
  const bool straight = b.motion == MOTION_RAPID || b.motion == MOTION_LINEAR;
  // Only straight moves are let off here: an arc with equal start and end may be a full circle.
  if (straight && b.start[0] == b.end[0] && b.start[1] == b.end[1] && b.start[2] == b.end[2]) return 0;
  const int height = gAxisMapping.gridHeightAxis;
  bool inRange = true;
  for (int a = 0; a < 3; ++a) {
    const double shift = a == height ? gCurrentTool.shift : 0.0;
    // The sum is tested, not its parts, because two finite values can overflow when added.
    inRange = inRange && std::isfinite(b.start[a] + gWorkOrigin[a] - shift) &&
              std::isfinite(b.end[a] + gWorkOrigin[a] - shift);
  }
  if (inRange) return 0;
  if (gNcReader.errorCode == NC_ERROR_NONE) gNcReader.errorCode = NC_ERROR_POSITION_RANGE;
  return 1;
}

// Works in place, so a second call on the same curve would turn and mirror it twice. The length
// offset is not added here; TakeBlockExtents accounts for it separately.
void TransformNurbsControlPoints() {
  NurbsCurve& n = gNurbs;
  if (!n.allocated) return;
  for (int32_t k = 0; k < n.pointCount && k < NURBS_POINT_MAX; ++k) {
    double p[3] = {n.x[k], n.y[k], n.z[k]};
    TransformNurbsPoint(p);
    n.x[k] = p[0];
    n.y[k] = p[1];
    n.z[k] = p[2];
  }
}

// Rotation comes before the mirror, as in TransformBlockPoints; the other order would give
// different points.
void TransformNurbsPoint(double point[3]) {
  if (gNcModal.rotationMode == 2) RotateThroughLevels(point);
  if (gNcModal.mirrorAny) MirrorPoint(point);
}
