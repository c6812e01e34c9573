// The run tests' world: a fresh folder, every record the run engines touch at
// its start value, a block stock, a tool in pot 1, an NC program written to a
// file, and the headless message queue to take the posted continue commands.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "program_state_reset.h"
#include "definitions/axis_mapping.h"
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "definitions/offset_memory.h"
#include "definitions/settings.h"
#include "definitions/tool_selection.h"
#include "definitions/tool_table.h"
#include "kernel/current_tool.h"
#include "kernel/cut_pool.h"
#include "kernel/cut_results.h"
#include "kernel/per_position_cutter.h"
#include "kernel/stock_grid.h"
#include "nc/alarms.h"
#include "nc/interference_checks.h"
#include "nc/look_ahead_state.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/nurbs.h"
#include "nc/opt_nc_writer.h"
#include "nc/pending_moves.h"
#include "nc/reader_path.h"
#include "nc/run_logs.h"
#include "platform/window/key_state.h"
#include "platform/window/message_box.h"
#include "platform/window/messages.h"
#include "platform/window/timers.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "run/run_hold.h"
#include "run/run_positions.h"
#include "shell/commands/stock_command_support.h"
#include "shell/commands/stock_commands.h"
#include "shell/neighbour_services.h"
#include "shell/outside/shell_open.h"
#include "shell/startup/command_line_requests.h"
#include "shell/startup/service_install.h"
#include "shell/startup/win_main.h"
#include "stock/stock_backup.h"
#include "view/progress.h"

class RunTest : public ::testing::Test {
 public:
  void SetUp() override {
    char name[] = "/tmp/veskal_run_XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ResetAll();
    gBatchMode = 1;
    gDefineSettings.sound = 0;
    gDefineSettings.progressBar = 0;
    gDefineSettings.arborLevel = 0;
    gDefineSettings.movingPitch = 1.0;
    AllocToolArrays();
    PutTool(1, TOOL_FLAT, 2.0f);
    MakeStock(21, 21, 0.5, 0.0);
  }
  void TearDown() override {
    if (gCutPool.running) StopCutThreads();
    ResetAll();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  // The program's state at its start, with the services the shell installs there.
  static void ResetAll() {
    ResetProgramState();
    InstallShellServices();
  }

  static void PutTool(int pot, int type, float diameter, float flute = 20.0f) {
    ToolRecord t;
    t.defined = 1;
    t.type = type;
    t.diameter = diameter;
    t.fluteLength = flute;
    if (type == TOOL_BALL) t.cornerRadius = diameter / 2;
    gToolTable.tools[pot] = t;
    gToolTable.pens[pot] = 1;
    gCurrentToolNo = pot;
    SelectTool(pot, 1, 0);
    SelectTool(pot, 0, gStockGrid.pitch > 0 ? gStockGrid.pitch : 0.5);
  }

  // nx by ny nodes from the origin at height top, bottom at -10.
  static void MakeStock(int nx, int ny, double pitch, double top) {
    StockGrid& g = gStockGrid;
    g.nx = nx;
    g.ny = ny;
    g.pitch = pitch;
    g.cellArea = pitch * pitch;
    g.originX = g.originY = 0.0;
    g.bottomZ = -10.0;
    g.maxX = (nx - 1) * pitch;
    g.maxY = (ny - 1) * pitch;
    g.topZ = top;
    ASSERT_EQ(AllocStockGrid(1), 1);
    g.allocated = 1;
    // Every layer as the program's stock definition leaves it, the cut line
    // numbers too (the allocation leaves them as the heap had them).
    FinishNewGrid();
    ASSERT_EQ(g.state, STOCK_STATE_BLOCK);
    gWorkOrigin[0] = gWorkOrigin[1] = gWorkOrigin[2] = 0.0;
    SelectTool(gCurrentToolNo, 0, pitch);
  }

  // Writes the program and selects it; the run starts at start.
  void Program(const std::string& text, std::array<double, 3> start = {0.0, 0.0, 10.0}) {
    const std::string path = dir_ + "/prog.nc";
    std::ofstream(path) << text;
    gNcFilePath = path;
    gControlPoint = start;
  }

  // Runs a command to its end or hold in batch mode.
  static void Run(UINT id) {
    if (id >= CMD_FAST_SKIP_CUT - 2 && id <= CMD_FAST_CUT_AND_SHOW) RunFastCommand(nullptr, id);
    else RunNcCommand(nullptr, id);
  }

  // Runs the program as the command line's -X6 does (batch mode, log mode)
  // and returns the batch log of the run.
  std::string RunInTheLog(const std::string& program) {
    gBatchMode = 1;
    gOutputDataSettings.logDir = dir_;
    std::filesystem::remove(dir_ + "/veskal.log");
    Program(program);
    gCommandLineRun = 6;
    Run(CMD_RUN_REAL_CUT);
    CloseLogFile();
    std::ifstream in(dir_ + "/veskal.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Takes the posted commands (continues) and hands them to the engines; the
  // number of commands taken.
  static int TakePostedCommands() {
    int taken = 0;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != WM_COMMAND) continue;
      ++taken;
      Run(LOWORD(msg.wParam));
    }
    return taken;
  }

  static float Height(int i, int j) { return gStockGrid.heights[i + j * gStockGrid.nx]; }

  std::string dir_;
  std::filesystem::path previous_;
};
