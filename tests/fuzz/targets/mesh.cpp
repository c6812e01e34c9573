// The STL and DME reader: the input loaded as a stock once as an STL file
// (text or binary, as probed) and once as a DME file. The automatic pitch
// keeps the grid near 20000 nodes (PITCH(WORK)=AUTO 20000), so that the
// rasteriser's time goes to many meshes rather than to a few fine grids.
#include "definitions/settings.h"
#include "fuzz_world.h"
#include "shell/commands/stock_commands.h"

namespace {

void LoadAs(const char* name, const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  gDefineSettings.autoPitch = 1;
  gDefineSettings.autoPitchTarget = 20000;
  LoadStockFile(WriteFuzzFile(name, data, size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  LoadAs("fuzz.stl", data, size);
  LoadAs("fuzz.dme", data, size);
  return 0;
}
