// The settings file reader on one settings file.
#include "definitions/settings.h"
#include "fuzz_world.h"
#include "shell/startup/command_line_requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  gIniFileName = WriteFuzzFile("fuzz.ini", data, size);
  ReadSettings();
  return 0;
}
