/*
 * Fills the interpreter's current block from a plug-in's path record; a tool change ends early,
 * while an arc goes on to get its start direction and be measured.
 */
#include "nc/reader_path.h"

#include "kernel/current_tool.h"
#include "nc/arc_geometry.h"
#include "nc/nc_state.h"

NcPluginPathRecord gNcPluginPath;

void ResetReaderPathGlobals() { gNcPluginPath = NcPluginPathRecord{}; }

void AdoptPluginPathRecord() {
  NcBlock& b = gNcBlock;
  const NcPluginPathRecord& r = gNcPluginPath;
  // Saved before the words are overwritten, since the arc branch takes its start point from here.
  for (int a = 0; a < 3; ++a) b.previousWords[a] = b.words[a];
  if (r.motion >= NC_PLUGIN_TOOL_CHANGE) {
    gCurrentTool.temporary = 0;
    // 1005 gives T5; 1000 gives T0, which leaves toolChange as it was.
    b.tWord = r.motion - NC_PLUGIN_TOOL_CHANGE;
    if (b.tWord > 0) b.toolChange = b.tWord;
    return;
  }
  b.motion = r.motion;
  for (int a = 0; a < 3; ++a) {
    b.words[a] = r.end[a];
    b.arcCentre[a] = r.centre[a];
  }
  gNcModal.plane = r.plane;
  b.feed = r.feed;
  if (!IsArc(r.motion)) return;
  SetPlaneAxes();
  const int f = gPlaneAxes.first;
  const int s = gPlaneAxes.second;
  b.startDirection[f] = b.previousWords[f] - b.arcCentre[f];
  b.startDirection[s] = b.previousWords[s] - b.arcCentre[s];
  b.startDirection[gPlaneAxes.normal] = 0.0;
  MeasureArcFromCentre(r.motion);
}
