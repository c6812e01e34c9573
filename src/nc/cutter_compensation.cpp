/*
 * Keeps the last two plane blocks in gNcLookAhead, each as programmed and as its offset element,
 * so that a corner can be joined once the following move is known. SavePreviousBlock shifts the
 * pair along, the restore methods put a kept block back into gNcBlock, and JoinInsideCorner trims
 * two neighbouring elements to their intersection. All of them work on shared global state, so the
 * order of saving, computing and restoring matters.
 */
#include "nc/cutter_compensation.h"

#include <cmath>
#include <cstdio>

#include "definitions/controller_table.h"
#include "definitions/plugin_tables.h"
#include "nc/alarms.h"
#include "nc/block_driver.h"
#include "nc/block_interpreter.h"
#include "nc/canned_cycles.h"
#include "nc/check_pass.h"
#include "nc/comp_geometry.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_line_source.h"
#include "nc/nc_state.h"
#include "nc/pending_moves.h"
#include "nc/run_logs.h"

namespace {

void Copy3(double* to, const double* from) {
  for (int a = 0; a < 3; ++a) to[a] = from[a];
}

bool RotationInForce() { return gNcModal.rotationLevels > 0; }

int32_t LevelLineNumber() {
  const NcReaderState& r = gNcReader;
  return r.level == 0 ? r.lineNo : r.levelLine[r.level];
}

// The arc's shape: centre, directions and angle.
void TakeShape(NcBlockSnapshot& s, const NcBlock& b) {
  s.motion = b.motion;
  s.lineSerial = b.lineSerial;
  Copy3(s.arcCentre, b.arcCentre);
  Copy3(s.startDirection, b.startDirection);
  Copy3(s.endDirection, b.endDirection);
  s.arcAngle = b.arcAngle;
  s.feed = b.feed;
  // Without a rotation the snapshot keeps its old normal and frame vector; GiveShape makes the
  // same test and does not read them then.
  if (RotationInForce()) {
    Copy3(s.arcNormal, b.arcNormal);
    Copy3(s.frameVector, b.frameVector);
  }
}

void GiveShape(NcBlock& b, const NcBlockSnapshot& s) {
  b.motion = s.motion;
  b.lineSerial = s.lineSerial;
  Copy3(b.arcCentre, s.arcCentre);
  Copy3(b.startDirection, s.startDirection);
  Copy3(b.endDirection, s.endDirection);
  b.arcAngle = s.arcAngle;
  b.feed = s.feed;
  if (RotationInForce()) {
    Copy3(b.arcNormal, s.arcNormal);
    Copy3(b.frameVector, s.frameVector);
  }
}

// The element's extent: positions, radii and length.
void TakeExtent(NcBlockSnapshot& s, const NcBlock& b) {
  Copy3(s.previousWords, b.previousWords);
  Copy3(s.words, b.words);
  s.startRadius = b.startRadius;
  s.endRadius = b.endRadius;
  s.arcLength = b.arcLength;
}

void GiveExtent(NcBlock& b, const NcBlockSnapshot& s) {
  Copy3(b.previousWords, s.previousWords);
  Copy3(b.words, s.words);
  b.startRadius = s.startRadius;
  b.endRadius = s.endRadius;
  b.arcLength = s.arcLength;
}

}  // namespace

void SavePreviousBlock() {
  NcLookAhead& la = gNcLookAhead;
  // The shift must come first, since previous and offsetPrevious are overwritten below.
  la.older = la.previous;
  la.offsetOlder = la.offsetPrevious;
  la.previous.lineNo = LevelLineNumber();
  TakeShape(la.previous, gNcBlock);
  TakeExtent(la.previous, gNcBlock);
  la.offsetPrevious = la.offsetNewest;
  // The restore methods take the feed from the shape snapshot, so the offset element's feed has to
  // replace the programmed one here.
  la.previous.feed = la.offsetNewest.feed;
}

void SaveLookAheadBlock() {
  NcLookAhead& la = gNcLookAhead;
  la.older.lineNo = gNcReader.blockNo;
  TakeShape(la.older, gNcBlock);
  // The extent goes to offsetOlder only; the positions and radii in older stay as they were.
  TakeExtent(la.offsetOlder, gNcBlock);
}

void RestoreLookAheadBlock() {
  const NcLookAhead& la = gNcLookAhead;
  gNcReader.blockNo = la.older.lineNo;
  GiveShape(gNcBlock, la.older);
  GiveExtent(gNcBlock, la.offsetOlder);
}

void RestorePreviousBlock() {
  const NcLookAhead& la = gNcLookAhead;
  gNcReader.blockNo = la.previous.lineNo;
  GiveShape(gNcBlock, la.previous);
  GiveExtent(gNcBlock, la.previous);
}

void RestorePreviousModal() {
  const NcLookAhead& la = gNcLookAhead;
  gNcReader.blockNo = la.previous.lineNo;
  GiveShape(gNcBlock, la.previous);
  GiveExtent(gNcBlock, la.offsetPrevious);
}

void PrepareCancelAtHeldBlockEnd() {
  NcBlock& b = gNcBlock;
  RestorePreviousBlock();
  // A block that does not move, standing at the held block's end: its cancel
  // element runs from the offset end straight back to the programmed end.
  Copy3(b.previousWords, b.words);
  // A rapid stays a rapid; an arc must become a line, as the cancel move is straight.
  if (b.motion != MOTION_RAPID) b.motion = MOTION_LINEAR;
  b.arcLength = b.arcAngle = 0.0;
  // SavePreviousBlock copies offsetNewest into offsetPrevious, so the cancel element has to be
  // computed before that call.
  ComputeCutterCompOffset(COMP_OFFSET_CANCEL);
  SavePreviousBlock();
}

void RaiseRadiusInterferenceAlarm() {
  ControllerSettings& c = gController;
  if (c.radiusOffsetLog != 0) {
    // The stream stays open after the first record, so later ones are appended. If opening fails,
    // the text is skipped but the flag and the program fault are still set.
    if (!gAlarmLogFile) {
      gAlarmLogFile = OpenFileStream("alarm.txt", "w");
      if (gAlarmLogFile) std::fputs("<<< ALARM INFORMATION >>>\n--------------", gAlarmLogFile.get());
    }
    if (gAlarmLogFile) {
      std::fprintf(gAlarmLogFile.get(), "\nINTERFERENCE IN RADIUS(%.3f) OFFSET\n", gNcModal.compRadius);
      std::fprintf(gAlarmLogFile.get(), "%d:%s", gNcReader.lineNo, gNcReader.lineText);
      std::fflush(gAlarmLogFile.get());
    }
  }
  c.radiusOffsetAlarmSeen = 1;
  NoteProgramFault();
}

void DirectionFromCentre(const double centre[3], const double point[3], double direction[3],
                         double& radius) {
  const int32_t f = gPlaneAxes.first, s = gPlaneAxes.second;
  // The component along the plane normal stays 0. Because direction is cleared before point and
  // centre are read, it must not share storage with either. From centre (0, 0) to point (3, 4) the
  // radius is 5 and the direction (0.6, 0.8).
  for (int a = 0; a < 3; ++a) direction[a] = 0.0;
  direction[f] = point[f] - centre[f];
  direction[s] = point[s] - centre[s];
  radius = std::hypot(direction[f], direction[s]);
  if (radius > 0.0) {
    direction[f] /= radius;
    direction[s] /= radius;
  }
}

int JoinInsideCorner() {
  NcLookAhead& la = gNcLookAhead;
  NcBlock& b = gNcBlock;
  const int32_t f = gPlaneAxes.first, s = gPlaneAxes.second;
  const double* oldEnd = la.offsetOlder.words;
  // This points into the kept newer element, so writing through it below moves that element's
  // start for the next join as well.
  double* newStart = la.offsetPrevious.previousWords;
  // Ends are compared in rounded NC units, so that floating-point noise does not count as a gap.
  const bool meetInPlane = RoundToNcUnits(oldEnd[f]) == RoundToNcUnits(newStart[f]) &&
                           RoundToNcUnits(oldEnd[s]) == RoundToNcUnits(newStart[s]);
  OffsetIntersection cut;
  if (!meetInPlane) {
    OffsetElement e1, e2;
    e1.motion = la.older.motion;
    Copy3(e1.start, la.offsetOlder.previousWords);
    Copy3(e1.end, la.offsetOlder.words);
    Copy3(e1.centre, la.older.arcCentre);
    e1.radius = la.offsetOlder.startRadius;
    e2.motion = la.previous.motion;
    Copy3(e2.start, la.offsetPrevious.previousWords);
    Copy3(e2.end, la.offsetPrevious.words);
    Copy3(e2.centre, la.previous.arcCentre);
    e2.radius = la.offsetPrevious.startRadius;
    IntersectOffsetElements(e1, e2, f, s, cut);
  }
  // Both outcomes hand out the older block, so it is restored before the branch; the trimming
  // below then changes its end.
  RestoreLookAheadBlock();
  if (!meetInPlane && cut.count == 1 && cut.error == INTERSECT_OK) {
    Copy3(newStart, cut.points2[0]);
    if (IsArc(la.previous.motion)) {
      // t2 is the fraction of the newer arc that lies before the intersection: 0.25 cuts off the
      // first quarter and keeps 0.75 of its length and angle.
      const double keep = 1.0 - cut.t2[0];
      la.offsetPrevious.arcLength *= keep;
      la.previous.arcAngle *= keep;
      DirectionFromCentre(la.previous.arcCentre, newStart, la.previous.startDirection,
                          la.offsetPrevious.startRadius);
    }
    Copy3(b.words, cut.points1[0]);
    if (IsArc(b.motion)) {
      // For the older arc the part before the intersection is kept, so t1 is used directly: 0.75
      // leaves three quarters.
      b.arcLength = la.offsetOlder.arcLength * cut.t1[0];
      b.arcAngle = la.older.arcAngle * cut.t1[0];
      DirectionFromCentre(b.arcCentre, b.words, b.endDirection, b.endRadius);
    }
    return 0;
  }
  bool apart = false;
  // Unlike the test above, this one covers all three axes, so a difference along the plane normal
  // alone also asks for a joining move.
  for (int a = 0; a < 3; ++a) apart = apart || RoundToNcUnits(oldEnd[a]) != RoundToNcUnits(newStart[a]);
  if (!apart) return 0;
  // Only a gap above 0.01 on a plane axis raises the alarm: 0.005 still returns 1 but is not
  // recorded. The check pass raises none.
  if ((std::fabs(oldEnd[f] - newStart[f]) > 0.01 || std::fabs(oldEnd[s] - newStart[s]) > 0.01) &&
      gController.radiusOffsetCheck && !gCheckPassActive)
    RaiseRadiusInterferenceAlarm();
  return 1;
}
