// The STL and DME reader: the input loaded as a stock once as an STL file
// (text or binary, as probed) and once as a DME file.
#include "fuzz_world.h"
#include "shell/commands/stock_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  LoadStockFile(WriteFuzzFile("fuzz.stl", data, size));
  BeginFuzzInput();
  LoadStockFile(WriteFuzzFile("fuzz.dme", data, size));
  return 0;
}
