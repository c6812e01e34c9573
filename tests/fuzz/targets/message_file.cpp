// The message file reader: "veskal.mes" renaming the main menu, the command
// bar's captions and the tool labels.
#include "fuzz_world.h"
#include "platform/window/menu.h"
#include "resources/main_menu.h"
#include "shell/main_window.h"
#include "shell/message_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  WriteFuzzFile(kMessageFileName, data, size);
  gMainMenu = LoadMainMenu();
  LoadMessageFile(gMainMenu);
  DestroyMenu(gMainMenu);
  gMainMenu = nullptr;
  return 0;
}
