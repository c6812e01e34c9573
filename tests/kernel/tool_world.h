// A clean world for the radius-mill, kegaki, query and requirement tests: a
// tool table with tools set directly, a block stock on a small grid, and one
// call to cut at a programmed position.
#pragma once
#include <string>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/per_position_cutter.h"
#include "kernel/removed_volume.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "shell/neighbour_services.h"
#include "shell/program_modes.h"
#include "shell/run_positions.h"

namespace toolworld {

inline void Reset() {
    ResetCutPoolGlobals();
    ResetNeighbourServices();
    ResetSettingsGlobals();
    ResetToolTableGlobals();
    ResetMachineGlobals();
    ResetAxisMappingGlobals();
    ResetControllerGlobals();
    ResetDefinitionFileGlobals();
    ResetNcStateGlobals();
    ResetStockGridGlobals();
    ResetCutResultGlobals();
    ResetCurrentToolGlobals();
    ResetPerPositionCutterGlobals();
    ResetRemovedVolumeGlobals();
    AllocToolArrays();
    gBatchMode = 1;
    gNcModal.plane = 17;
    gNcBlock.motion = MOTION_LINEAR;
    gNcBlock.feed = 1000;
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
    StockGrid& g = gStockGrid;
    g.nx = nx;
    g.ny = ny;
    g.pitch = pitch;
    g.cellArea = pitch * pitch;
    g.originX = g.originY = 0;
    g.bottomZ = 0;
    g.maxX = (nx - 1) * pitch;
    g.maxY = (ny - 1) * pitch;
    g.topZ = topZ;
    AllocStockGrid(1);
    g.allocated = 1;
    for (int k = 0; k < g.nodeCount; ++k) {
        g.heights[k] = static_cast<float>(topZ);
        g.paint[k] = 0;
        if (g.heightsBackup) g.heightsBackup[k] = static_cast<float>(topZ);
        if (g.cutLineNumbers) g.cutLineNumbers[k] = 0;
        g.screenXY[k] = g.screenXY[g.nodeCount + k] = 0;
    }
    g.state = STOCK_STATE_BLOCK;
    g.markState = 0;
    SetCutGridParams(g.heights, g.paint, g.cutLineNumbers, nx, ny, g.maxI, g.maxJ, g.cellArea);
}

// Cuts at the programmed point (x, y, z) reached by the step (dx, dy, dz).
inline void CutAt(double x, double y, double z, double dx = 0, double dy = 0, double dz = 0, int stepIndex = 1,
                  int runMode = RUN_MODE_REAL_CUT) {
    gPreviousToolPosition = {x - dx, y - dy, z - dz};
    gControlPoint = {x, y, z};
    gToolPointOnStock = {x - gStockGrid.originX, y - gStockGrid.originY, z};
    const StockGrid& g = gStockGrid;
    CutAtToolPosition(g.heights, g.paint, g.cutLineNumbers, g.nx, g.ny, g.maxI, g.maxJ, g.pitch, g.cellArea, runMode,
                      stepIndex, dx, dy, dz);
}

inline float& Height(int i, int j) { return gStockGrid.heights[i + j * gStockGrid.nx]; }
inline uint8_t& Paint(int i, int j) { return gStockGrid.paint[i + j * gStockGrid.nx]; }

}  // namespace toolworld
