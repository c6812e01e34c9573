// The tool table reader with its arbor files: the input's first part is the
// tool table, the part after a "====" line the arbor file "arbor.atl" beside
// it (named by the table's ATL lines).
#include "definitions/definition_files.h"
#include "definitions/tool_table.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  std::string table, arbor;
  SplitFuzzInput(data, size, table, arbor);
  WriteFuzzFile("arbor.atl", arbor);
  gDefinitionFiles[DEF_FILE_TTL].path = WriteFuzzFile("fuzz.ttl", table);
  ReadToolTable();
  return 0;
}
