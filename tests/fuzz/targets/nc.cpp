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

// A run passes over the steps of a line where the tool cannot reach the
// stock's rectangle or stays above its top, and jumps over the middle of a
// plunge along the tool axis far below the material, so a line that leaves
// the stock for many kilometres in X or Y, or goes as far down in Z alone,
// costs only its steps near the stock. Still stepped along their whole length
// are: a line that goes far down with a plane part (X or Y beside the Z), and
// every arc (G02, G03, the corner arcs of cutter compensation) and NURBS curve
// (G06.2); a plane rotation (G68) can turn an X or Y move into a descent. A
// program with an I, J, K or R word above 1000 mm (centres, radii, scale
// factors, cycle planes and counts; the example controller reads numbers
// without a point in micrometres), with such a Z word and any line where Z
// moves beside X or Y (which could start from that depth), or with such an X,
// Y or Z word where the check pass saw one of those codes, therefore goes
// through the check pass only.
bool MayTurnOrCurve() {
  const uint8_t* used = gNcStats.gUsed;
  return used[2] || used[3] || used[6] || used[41] || used[42] || used[68];
}

bool HasHugeWord(const std::string& program, const char* letters) {
  const auto* data = reinterpret_cast<const unsigned char*>(program.data());
  const std::size_t size = program.size();
  char address = 0;
  bool hugeZ = false;        // anywhere in the program
  bool slanted = false;      // a line with a Z word beside an X or Y word
  bool lineZ = false, linePlane = false;
  for (std::size_t i = 0; i <= size;) {
    const int c = i < size ? std::toupper(data[i]) : '\n';
    if (c == '\n') {
      slanted = slanted || (lineZ && linePlane);
      lineZ = linePlane = false;
      address = 0;
    }
    if (!std::isdigit(c)) {
      if (std::isalpha(c)) address = static_cast<char>(c);
      ++i;
      continue;
    }
    std::size_t digits = 0;
    for (; i < size && std::isdigit(data[i]); ++i) ++digits;
    const bool point = i < size && data[i] == '.';
    const bool huge = digits > (point ? 3u : 6u);
    if (address != 0 && std::strchr(letters, address) && huge) return true;
    if (address == 'Z') {
      lineZ = true;
      hugeZ = hugeZ || huge;
    }
    if (address == 'X' || address == 'Y') linePlane = true;
    address = 0;
  }
  return hugeZ && slanted;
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
  if (HasHugeWord(program, MayTurnOrCurve() ? "XYZIJKR" : "IJKR")) return 0;
  if (!DefineStockBox(0.0, 0.0, -10.0, 20.0, 20.0, 0.0)) return 0;
  CutRun();
  FreeNcFileIndex();
  return 0;
}
