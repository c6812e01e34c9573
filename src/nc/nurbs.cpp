// NURBS definitions: reading, evaluation and length.
#include "nc/nurbs.h"

#include <cmath>
#include <cstring>

#include "definitions/axis_mapping.h"
#include "definitions/settings.h"
#include "nc/block_transforms.h"
#include "nc/block_words.h"
#include "nc/nc_line_source.h"
#include "nc/nc_state.h"
#include "nc/nc_words.h"

// Turns the lines of a NURBS definition into gNurbs, the one curve held here, then evaluates and
// measures that curve. ReadNurbsBlocks allocates the tables when needed, takes modal words from
// the reader's state as it goes, and sets knotCount only after the knots have been checked. Until
// then IsNurbsCurveUsable answers 0, and evaluation and measuring give zeros. MeasureNurbsLength
// adds up spans, MeasureNurbsSpan adds chords between points of EvalNurbsPoint, and that weights
// the control points with the values of EvalBsplineBasis.
NurbsCurve gNurbs;

namespace {

int AxisOfLetter(char c) {
  for (int a = 0; a < 3; ++a)
    if (gAxisMapping.axisLetters[a] == c) return a;
  return -1;
}

std::vector<double>& Coordinates(int axis) {
  return axis == 0 ? gNurbs.x : axis == 1 ? gNurbs.y : gNurbs.z;
}

// An axis word of a NURBS line, taken like any position word.
double ReadAxisValue(int32_t& cursor, const char* line, int axis) {
  NcBlock& b = gNcBlock;
  NcModalState& m = gNcModal;
  double v = 0.0;
  ParseCoordinateWord(cursor, line, v);
  if (gAxisMapping.signFlags[axis]) v = -v;
  if (m.incremental) v += m.lastPosition[axis];
  // Stored before scaling, so the next incremental word adds to the programmed position: from 10,
  // a word of 5 keeps 15 here whatever the scale factor.
  m.lastPosition[axis] = v;
  if (m.scaling && b.gCode != 92) ApplyAxisScaling(axis, v);
  b.words[axis] = v;
  if (m.lengthCancelState == 1 && b.gCode != 49) m.lengthCancelState = 2;
  return v;
}

// Nothing usable remains of a definition that was refused or cut short.
void DropDefinition(int32_t error) {
  gNurbs.pointCount = 0;
  gNurbs.knotCount = 0;
  // NC_ERROR_NONE leaves an error code that is already set untouched.
  if (error != NC_ERROR_NONE) gNcReader.errorCode = error;
}

// The knots read complete the definition, unless they fall somewhere: no
// B-spline has such a knot vector (the curve would run backwards or through
// infinity), so it is refused.
void FinishDefinition(int32_t knotCount) {
  NurbsCurve& n = gNurbs;
  for (int32_t k = 0; k + 1 < knotCount; ++k) {
    // Equal neighbours pass, as repeated knots are allowed. The negated comparison also refuses a
    // NaN.
    if (!(n.knots[k] <= n.knots[k + 1])) {
      DropDefinition(NC_ERROR_NURBS_KNOTS);
      return;
    }
  }
  n.knotCount = knotCount;
}

}  // namespace

void AllocNurbsBuffers() {
  NurbsCurve& n = gNurbs;
  n.x.assign(NURBS_POINT_MAX, 0.0);
  n.y.assign(NURBS_POINT_MAX, 0.0);
  n.z.assign(NURBS_POINT_MAX, 0.0);
  n.w.assign(NURBS_POINT_MAX, 1.0);
  n.knots.assign(NURBS_KNOT_MAX, 0.0);
  n.allocated = 1;
}

void FreeNurbsBuffers() {
  NurbsCurve& n = gNurbs;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  for (std::vector<double>* v : {&n.x, &n.y, &n.z, &n.w, &n.knots}) std::vector<double>().swap(*v);
  n.pointCount = n.knotCount = 0;
  n.allocated = 0;
}

void ResetNurbsGlobals() {
  FreeNurbsBuffers();
  gNurbs.order = 4;
}

int IsNurbsCurveUsable() {
  const NurbsCurve& n = gNurbs;
  return n.allocated && n.order >= 1 && n.order <= NURBS_ORDER_MAX && n.pointCount >= n.order &&
                 n.pointCount <= NURBS_POINT_MAX && n.knotCount == n.pointCount + n.order &&
                 n.knotCount <= NURBS_KNOT_MAX
             ? 1
             : 0;
}

void ReadNurbsBlocks(int32_t start) {
  NurbsCurve& n = gNurbs;
  NcBlock& b = gNcBlock;
  if (!n.allocated) AllocNurbsBuffers();
  b.moveGiven = 1;
  n.order = 4;
  n.pointCount = n.knotCount = 0;
  const char knotLetter = gNcModal.nurbsKnotLetter;
  bool ended = false;
  int32_t knotCount = 0;
  for (int32_t i = 0;; ++i) {
    // Must come before the words are read, because the knot is written straight into knots[i].
    if (i >= NURBS_KNOT_MAX) {
      DropDefinition(NC_ERROR_TABLE_LIMIT);
      return;
    }
    const char* line = gNcReader.lineText;
    const int32_t length = static_cast<int32_t>(std::strlen(line));
    int32_t cursor = i == 0 ? start : 0;
    bool given[3] = {false, false, false};
    bool weightGiven = false;
    double point[3] = {0.0, 0.0, 0.0};
    double weight = 1.0;
    // The last character, normally the line feed, is not looked at as a letter.
    while (cursor < length - 1) {
      const char c = line[cursor];
      const int axis = AxisOfLetter(c);
      if (c == knotLetter) {
        ++cursor;
        ParseCoordinateWord(cursor, line, n.knots[i]);
      } else if (axis >= 0) {
        ++cursor;
        point[axis] = ReadAxisValue(cursor, line, axis);
        given[axis] = true;
      } else if (c == 'R') {
        ++cursor;
        ParseCoordinateWord(cursor, line, weight);
        weightGiven = true;
      } else if (i == 0 && c == 'P') {
        ++cursor;
        ParseIntWord(cursor, line, n.order);
      } else if (i == 0 && c == 'F') {
        NcLineWords w{};
        w.line = line;
        w.length = length;
        // ReadFWord gets the cursor still on the F, unlike the word readers above, which start
        // after the letter.
        w.cursor = cursor;
        ReadFWord(w);
        cursor = w.cursor;
      } else if (c == '(') {
        SkipComment(cursor, line);
      } else {
        ++cursor;
      }
    }
    const bool pointLine = given[0] || given[1] || given[2] || weightGiven;
    if (!ended) {
      if (pointLine && i >= NURBS_POINT_MAX) {
        DropDefinition(NC_ERROR_TABLE_LIMIT);
        return;
      }
      if (i < NURBS_POINT_MAX) {
        for (int a = 0; a < 3; ++a) {
          if (given[a]) continue;
          // An axis not given keeps the value of the point before, or on the first line the
          // block's current word. A weight is not carried over: without R it is 1.
          point[a] = i == 0 ? b.words[a] : Coordinates(a)[i - 1];
        }
        for (int a = 0; a < 3; ++a) Coordinates(a)[i] = point[a];
        n.w[i] = weightGiven ? weight : 1.0;
      }
    }
    if (ended && i + 1 >= knotCount) {
      FinishDefinition(knotCount);
      return;
    }
    if (!ended && !pointLine) {
      ended = true;
      if (n.order < 1 || i < n.order) {
        DropDefinition(NC_ERROR_NURBS_DEFINITION);
        return;
      }
      if (n.order > NURBS_ORDER_MAX || i + n.order > NURBS_KNOT_MAX) {
        DropDefinition(NC_ERROR_TABLE_LIMIT);
        return;
      }
      n.pointCount = i;
      knotCount = i + n.order;
      // True at once only for order 1, where the line ending the points already brings the last
      // knot.
      if (i + 1 >= knotCount) {
        FinishDefinition(knotCount);
        return;
      }
    }
    if (!ReadNextNcLine()) {
      DropDefinition(NC_ERROR_NONE);
      return;
    }
    if (!ended)
      for (int a = 0; a < 3; ++a) b.previousWords[a] = b.words[a];
  }
}

// Builds the values order by order from the single 1 of order 1, each layer using only the one
// below. For order 3, span 2, knots 0, 1, 2, 3, 4, 5 and t 2.5, the layers are 1, then 0.5 and
// 0.5, then 0.125, 0.75 and 0.125.
void EvalBsplineBasis(int32_t order, const double* knots, int32_t span, double t, double* result) {
  const int32_t k = order;
  if (k < 1 || k > NURBS_ORDER_MAX || span < k - 1) return;
  // table[l][j - base] holds N(j, l) for j from base = span - k + 1.
  double table[NURBS_ORDER_MAX + 1][NURBS_ORDER_MAX + 1] = {};
  const int32_t base = span - k + 1;
  table[1][k - 1] = 1.0;
  for (int32_t l = 1; l <= k - 1; ++l) {
    for (int32_t j = span - l; j <= span; ++j) {
      const int32_t at = j - base;
      double value = 0.0;
      const double d1 = knots[j + l] - knots[j];
      if (d1 != 0.0) value += (t - knots[j]) / d1 * table[l][at];
      const double d2 = knots[j + l + 1] - knots[j + 1];
      if (d2 != 0.0) value += (knots[j + l + 1] - t) / d2 * table[l][at + 1];
      table[l + 1][at] = value;
    }
  }
  for (int32_t j = 0; j < k; ++j) result[j] = table[k][j];
}

namespace {

// A span of the curve in gNurbs whose knots and control points were read.
bool IsCurveSpan(int32_t span) {
  // The last span is pointCount - 1. With 7 points of order 4 the spans are 3 to 6, using control
  // points 0..3 up to 3..6.
  return IsNurbsCurveUsable() && span >= gNurbs.order - 1 && span <= gNurbs.knotCount - gNurbs.order - 1;
}

}  // namespace

void EvalNurbsPoint(int32_t span, double t, double point[3]) {
  const NurbsCurve& n = gNurbs;
  if (!IsCurveSpan(span)) {
    point[0] = point[1] = point[2] = 0.0;
    return;
  }
  double basis[NURBS_ORDER_MAX];
  EvalBsplineBasis(n.order, n.knots.data(), span, t, basis);
  double sum = 0.0, p[3] = {0.0, 0.0, 0.0};
  for (int32_t j = 0; j < n.order; ++j) {
    const int32_t m = span - n.order + 1 + j;
    const double wn = n.w[m] * basis[j];
    sum += wn;
    p[0] += wn * n.x[m];
    p[1] += wn * n.y[m];
    p[2] += wn * n.z[m];
  }
  // Dividing by the weighted sum makes the curve rational, so multiplying all weights by one
  // factor changes nothing.
  for (int a = 0; a < 3; ++a) point[a] = p[a] / sum;
}

double MeasureNurbsSpan(int32_t span) {
  if (!IsCurveSpan(span)) return 0.0;
  const std::vector<double>& kn = gNurbs.knots;
  double length = 0.0, before[3] = {0.0, 0.0, 0.0};
  for (int j = 0; j <= 10; ++j) {
    // Both ends are taken directly from the knots, so rounding cannot push t past the span.
    const double t = j == 0 ? kn[span] : j == 10 ? kn[span + 1] : kn[span] + j * (kn[span + 1] - kn[span]) * 0.1;
    double p[3];
    EvalNurbsPoint(span, t, p);
    if (j > 0) length += std::sqrt((p[0] - before[0]) * (p[0] - before[0]) + (p[1] - before[1]) * (p[1] - before[1]) +
                                   (p[2] - before[2]) * (p[2] - before[2]));
    for (int a = 0; a < 3; ++a) before[a] = p[a];
  }
  return length;
}

double MeasureNurbsLength() {
  if (!IsNurbsCurveUsable()) return 0.0;
  const NurbsCurve& n = gNurbs;
  double total = 0.0;
  // Spans between equal knots are left out: above order 1 their basis values are all 0, and the
  // division by their sum would make the total NaN.
  for (int32_t i = n.order - 1; i <= n.knotCount - n.order - 1; ++i)
    if (n.knots[i] < n.knots[i + 1]) total += MeasureNurbsSpan(i);
  return total;
}
