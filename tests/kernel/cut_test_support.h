// A small world for the cutting tests: a tool table read from lines, a block
// stock of a few nodes, and one call to cut at a programmed position.
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/cutting_profile.h"
#include "kernel/per_position_cutter.h"
#include "kernel/stock_grid.h"
#include "nc/nc_state.h"
#include "run/program_modes.h"
#include "run/run_positions.h"
#include "shell/neighbour_services.h"

namespace cuttest {

inline void ResetWorld() {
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
    gNcModal.plane = 17;
    gNcBlock.motion = MOTION_LINEAR;
    gNcBlock.feed = 1000;
}

// Reads a tool table made of the given lines (a fresh file per call).
inline void LoadToolTable(const std::string& lines) {
    static int serial = 0;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("veskal_cut_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "tools.ttl";
    {
        std::ofstream out(file);
        out << lines;
    }
    gDefinitionFiles[DEF_FILE_TTL].path = file.string();
    AllocToolArrays();
    ReadToolTable();
    std::filesystem::remove_all(dir);
}

// The pair of selections every caller makes.
inline void Select(int pot) {
    gCurrentToolNo = pot;
    SelectTool(pot, 1, 0);
    SelectTool(pot, 0, gStockGrid.pitch);
}

// A block stock of nx by ny nodes from the origin, all at topZ.
inline void MakeStock(int nx, int ny, double pitch, double topZ, double bottomZ = 0) {
    StockGrid& g = gStockGrid;
    g.nx = nx;
    g.ny = ny;
    g.maxI = nx - 1;
    g.maxJ = ny - 1;
    g.pitch = pitch;
    g.cellArea = pitch * pitch;
    g.originX = g.originY = 0;
    g.bottomZ = bottomZ;
    g.maxX = g.maxI * pitch;
    g.maxY = g.maxJ * pitch;
    g.topZ = topZ;
    AllocStockGrid(1);
    g.allocated = 1;
    for (int k = 0; k < g.nodeCount; ++k) {
        g.heights[k] = static_cast<float>(topZ);
        g.paint[k] = 0;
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

inline float Height(int i, int j) { return gStockGrid.heights[i + j * gStockGrid.nx]; }
inline uint8_t Paint(int i, int j) { return gStockGrid.paint[i + j * gStockGrid.nx]; }

}  // namespace cuttest
