// The NC line source, interpreter and block driver on one NC program with the
// example job's tools, controller and machine: first the check pass, then a
// cutting run on a small block (20 x 20 x 10 from the origin, top at Z0), so
// that the cutting kernel, the cycles, compensation and the arcs run as well.
// The part after a "====" line, when there is one, is the controller
// definition in place of the example's, so that its dialects are tried too.
#include <cctype>
#include <cstring>
#include <string>

#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "definitions/settings.h"
#include "fuzz_world.h"
#include "kernel/cut_pool.h"
#include "kernel/stock_grid.h"
#include "nc/check_pass.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "platform/window/window.h"
#include "run/program_modes.h"
#include "run/run_controller.h"
#include "shell/commands/stock_commands.h"

namespace {

// A run passes over the steps of a move where the tool cannot reach the
// stock's rectangle or stays above its top, over the pieces of an arc or a
// NURBS span that cannot reach it, and jumps over the middle of a line or a
// NURBS piece whose whole tool assembly lies below the stock, so moves that
// leave the stock for kilometres in any direction, or lines and curves that
// go as far down, cost only their steps near the stock. A helix about the
// tool axis that goes far down over the stock is cut below the stock's bottom
// only where a node leaves one of the tool's zone circles, but is still
// stepped along its whole length where those places are more than a quarter
// of its steps (a wide helix, whose circle sweeps many nodes), where it rises
// from far below, or for a tool with an attachment: each of its steps there
// can cut. A program with an arc and a Z word of 1000 mm or more (the example
// controller reads numbers without a point in micrometres), or with an arc or a NURBS curve (G06.2) beside a plane
// rotation or a scaling (G68, G51, which can turn or stretch other words into
// such a depth, and whose three-dimensional rotation leaves a curve's spans
// unbounded) and any X, Y, Z, I, J, K, R or P word that size, therefore goes
// through the check pass only.
bool TakesLong(const std::string& program) {
  const uint8_t* used = gNcStats.gUsed;
  const bool arcs = used[2] || used[3];
  const bool turns = (arcs || used[6]) && (used[68] || used[51]);
  if (!arcs && !turns) return false;
  const auto* data = reinterpret_cast<const unsigned char*>(program.data());
  const std::size_t size = program.size();
  char address = 0;
  for (std::size_t i = 0; i < size;) {
    const int c = std::toupper(data[i]);
    if (c == '\n') address = 0;
    if (!std::isdigit(c)) {
      if (std::isalpha(c)) address = static_cast<char>(c);
      ++i;
      continue;
    }
    std::size_t digits = 0;
    for (; i < size && std::isdigit(data[i]); ++i) ++digits;
    const bool point = i < size && data[i] == '.';
    if (digits > (point ? 3u : 6u) && address != 0 && std::strchr(turns ? "XYZIJKRP" : "Z", address)) return true;
    address = 0;
  }
  return false;
}

// The cutting run to its end, continuing wherever the run posts a continue
// command (a bounded number of times, as the run is given its program once).
void CutRun() {
  RunNcCommand(nullptr, CMD_RUN_REAL_CUT);
  MSG msg;
  for (int taken = 0; taken < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);) {
    if (msg.message != WM_COMMAND) continue;
    ++taken;
    RunNcCommand(nullptr, LOWORD(msg.wParam));
  }
  if (gCutPool.running) StopCutThreads();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  // Half-millimetre stock and moving pitches (read before the settings file,
  // which then keeps them) make the run quick enough to try many programs.
  gStockGrid.pitch = 0.5;
  gDefineSettings.movingPitch = 0.5;
  ReadExampleDefinitions();
  std::string program, controller;
  SplitFuzzInput(data, size, program, controller);
  if (!controller.empty()) {
    gDefinitionFiles[DEF_FILE_CTL].path = WriteFuzzFile("fuzz.ctl", controller);
    ReadControllerTable();
  }
  gNcFilePath = WriteFuzzFile("fuzz.nc", program);
  gNcSubprograms.fileTime = 0;
  gNcReader.checkMode = CHECK_MODE_DATA;
  CheckNcData(nullptr);
  gNcReader.checkMode = CHECK_MODE_NONE;
  FreeNcFileIndex();
  if (TakesLong(program)) return 0;
  if (!DefineStockBox(0.0, 0.0, -10.0, 20.0, 20.0, 0.0)) return 0;
  CutRun();
  FreeNcFileIndex();
  return 0;
}
