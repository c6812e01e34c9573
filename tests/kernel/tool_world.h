// The cutting tests' world for the radius-mill, kegaki, query and
// requirement tests: tools set directly into the table, a block stock whose
// backup holds the same block, and nodes to edit in place.
#pragma once
#include <string>

#include "cut_test_support.h"
#include "definitions/tool_selection.h"
#include "kernel/removed_volume.h"

namespace toolworld {

inline void Reset() {
    cuttest::ResetWorld();
    ResetRemovedVolumeGlobals();
    AllocToolArrays();
    gBatchMode = 1;
    gDefineSettings.arborLevel = ARBOR_CHECK_NO;
}

// RADIUS d, r, f as the tool table reads it.
inline ToolRecord RadiusMill(float d, float r, float f) {
    ToolRecord t;
    t.defined = 1;
    t.type = TOOL_RADIUS;
    t.diameter = d;
    t.cornerRadius = r;
    t.cornerHeight = f;
    t.cornerOffset = static_cast<float>(ComputeRadiusMillOffset(d, r, f));
    t.fluteLength = r;
    return t;
}

// A tool of one diameter and flute length (flat, ball, kegaki, vertical...).
inline ToolRecord PlainTool(int type, float d, float L, float cornerRadius = 0) {
    ToolRecord t;
    t.defined = 1;
    t.type = type;
    t.diameter = d;
    t.fluteLength = L;
    t.cornerRadius = cornerRadius;
    return t;
}

// Puts the tool in the pot and selects it as every caller does.
inline void Select(int pot, const ToolRecord& tool, int pen = 1) {
    gToolTable.tools[pot] = tool;
    gToolTable.pens[pot] = pen;
    gCurrentToolNo = pot;
    SelectTool(pot, 1, 0);
    SelectTool(pot, 0, gStockGrid.pitch);
}

// A block stock of nx by ny nodes from the origin, all at topZ; the backup
// layer (when kept) holds the same block.
inline void MakeStock(int nx, int ny, double pitch, double topZ) {
    cuttest::MakeStock(nx, ny, pitch, topZ);
    if (gStockGrid.heightsBackup == nullptr) return;
    for (int k = 0; k < gStockGrid.nodeCount; ++k) gStockGrid.heightsBackup[k] = static_cast<float>(topZ);
}

using cuttest::CutAt;

inline float& Height(int i, int j) { return gStockGrid.heights[i + j * gStockGrid.nx]; }
inline uint8_t& Paint(int i, int j) { return gStockGrid.paint[i + j * gStockGrid.nx]; }

}  // namespace toolworld
