// The look the plug-in host takes at a module file before the loader maps it
// (its ELF headers and segments against its size); the file is never loaded.
#include "fuzz_world.h"
#include "platform/os/modules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  IsLoadableModuleFile(WriteFuzzFile("vkread.so", data, size));
  return 0;
}
