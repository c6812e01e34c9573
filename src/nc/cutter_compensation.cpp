#include "nc/cutter_compensation.h"

#include <cstdio>

#include "definitions/controller_table.h"
#include "nc/alarms.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_state.h"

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
  Copy3(s.arcCentre, b.arcCentre);
  Copy3(s.startDirection, b.startDirection);
  Copy3(s.endDirection, b.endDirection);
  s.arcAngle = b.arcAngle;
  s.feed = b.feed;
  if (RotationInForce()) Copy3(s.arcNormal, b.arcNormal);
}

void GiveShape(NcBlock& b, const NcBlockSnapshot& s) {
  b.motion = s.motion;
  Copy3(b.arcCentre, s.arcCentre);
  Copy3(b.startDirection, s.startDirection);
  Copy3(b.endDirection, s.endDirection);
  b.arcAngle = s.arcAngle;
  b.feed = s.feed;
  if (RotationInForce()) Copy3(b.arcNormal, s.arcNormal);
}

// The element's extent: positions, radii and length.
void TakeExtent(NcBlockSnapshot& s, const NcBlock& b) {
  Copy3(s.previousWords, b.previousWords);
  Copy3(s.words, b.words);
  s.startRadius = b.startRadius;
  s.endRadius = b.endRadius;
  s.arcLength = b.arcLength;
  if (RotationInForce()) Copy3(s.arcNormal, b.arcNormal);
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
  la.older = la.previous;
  la.offsetOlder = la.offsetPrevious;
  la.previous.lineNo = LevelLineNumber();
  TakeShape(la.previous, gNcBlock);
  TakeExtent(la.previous, gNcBlock);
  la.offsetPrevious = la.offsetNewest;
  la.previous.feed = la.offsetNewest.feed;
}

void SaveLookAheadBlock() {
  NcLookAhead& la = gNcLookAhead;
  la.older.lineNo = gNcReader.blockNo;
  TakeShape(la.older, gNcBlock);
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

void RaiseRadiusInterferenceAlarm() {
  ControllerSettings& c = gController;
  if (c.radiusOffsetLog != 0) {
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
}
