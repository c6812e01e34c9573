// The path record that a reader plug-in delivers in place of NC text, and its
// adoption as the current block.
#pragma once
#include <cstdint>

constexpr int NC_PLUGIN_TEXT_CAPACITY = 800;  // handed on to the simulator plug-in
constexpr int NC_PLUGIN_TOOL_CHANGE = 1000;   // motion 1000 + n: change to T n

// One call's worth of the plug-in's PATH entry.
struct NcPluginPathRecord {
  int32_t blockNo;   // the plug-in's block number
  int32_t motion;    // below 1000 a motion code, 1000 + n a tool change to T n
  double start[3];   // as the plug-in sees it; not used by the interpreter
  double end[3];     // program coordinates
  double centre[3];  // absolute arc centre
  int32_t plane;     // 17, 18 or 19
  double feed;
  char simulatorText[NC_PLUGIN_TEXT_CAPACITY];
  int32_t pathColor;  // 0..9 into the plug-in's PATHCOLOR table
  // What the lookup call (finding the block that cut a picked point) fills
  // instead of motion and end.
  int32_t lookupMotion;
  double lookupEnd[3];
};

extern NcPluginPathRecord gNcPluginPath;

// Makes gNcPluginPath the current block: a move with its end, centre, plane and
// feed (an arc measured from the record's centre), or a tool change.
void AdoptPluginPathRecord();

void ResetReaderPathGlobals();
