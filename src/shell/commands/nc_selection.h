// Choosing the NC program (commands 32771 and 32772) with the search for a
// missing file and the stock fitted to the program's extents, and the check
// pass with its verification report (command 32773).
#pragma once
#include <string>

#include "platform/window/window_types.h"

// 0 no NC program selected, 1 after the first selection, 2 after any later one.
extern int gNcSelected;

// Commands 32771 (fitStock 0) and 32772 (fitStock 1).
void SelectNcProgram(HWND window, int fitStock);
// The search of the built-in reader for a file that does not open: the path,
// path + ".NC", the program folder + path, the program folder + path + ".NC"
// (the last two only after a Yes to the question). 1 with path replaced by
// the file found; 0 when the user said No (*declined set) or nothing was found.
int FindNcFile(std::string& path, int* declined);
// The check pass and a stock fitted to the extents it found; 1 when a stock
// was made.
int DefineFittedStock(HWND window);
// Command 32773: check pass and report; noOpen 1 writes it without opening it.
void WriteCheckReport(HWND window, int noOpen);

// Start values.
void ResetNcSelectionGlobals();
