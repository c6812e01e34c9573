// The command line parser on one command-line text.
#include "fuzz_world.h"
#include "shell/startup/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  ParseCommandLine(FuzzText(data, size));
  return 0;
}
