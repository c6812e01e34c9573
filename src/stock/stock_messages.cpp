#include "stock/stock_messages.h"

#include <cstdio>

#include "platform/window/message_box.h"
#include "shell/program_modes.h"

void ShowStockMessage(const std::string& english, const std::string& japanese, const std::string& caption) {
  const std::string& text = gLanguageEnglish ? english : japanese;
  if (gBatchMode || gRunLogMode) {
    // Until the run log writer exists the line goes to the standard error stream.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return;
  }
  MessageBox(gMainWindow, text, caption, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
}

void ReportDmfDataError() { ShowStockMessage("Data Destroyed!", "Data Destroyed!", "Data error"); }

void ReportStockMemoryShortage() { ShowStockMessage("Memory over! Try again!", "Memory over! Try again!", "Work Size"); }
