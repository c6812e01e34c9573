// Writing the user's choices back into the settings file at the end of an
// interactive run: the window placement, the display switches, the colours the
// user asked to keep and the default stock boxes. Every value goes through the
// profile writer, which replaces the file atomically.
#pragma once
#include <cstddef>
#include <string>

#include "platform/window/window_types.h"

// Writes [Save], the kept colours of [Define] and the stock boxes of [DMFdata]
// into gIniPath. The main window calls it when it is destroyed, not in batch mode.
void WriteSettingsBack(HWND mainWindow);

// [Define] key = "(r,g,b)" of the 0x00BBGGRR colour.
void WriteColorKey(const char* key, int color);

// "%d" for a value without a fraction, else "%f" without its trailing zeros
// ("2." when all six decimals are 0). Returns the length written.
int FormatIniNumber(char* buffer, std::size_t size, double value);

// The INITIAL SIZE and INITIAL SIZE2 values of gDmfDataSettings in the syntax
// that ParseInitialSize and ParseInitialSize2 read.
void FormatInitialSize(std::string& out);
void FormatInitialSize2(std::string& out);
