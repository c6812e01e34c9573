// The DMF stock reader: the plain load of one stock file.
#include "fuzz_world.h"
#include "shell/commands/stock_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  LoadStockFile(WriteFuzzFile("fuzz.dmf", data, size));
  return 0;
}
