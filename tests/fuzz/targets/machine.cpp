// The machine definition reader on one machine file.
#include "definitions/definition_files.h"
#include "definitions/machine_table.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  gDefinitionFiles[DEF_FILE_MTL].path = WriteFuzzFile("fuzz.mtl", data, size);
  ReadMachineTable();
  return 0;
}
