// The controller definition reader on one controller file.
#include "definitions/controller_table.h"
#include "definitions/definition_files.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  gDefinitionFiles[DEF_FILE_CTL].path = WriteFuzzFile("fuzz.ctl", data, size);
  ReadControllerTable();
  return 0;
}
