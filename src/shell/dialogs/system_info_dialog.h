// The system-information dialog (dialog 103, command 104): the product, the
// wheel, the system, the stock grid's memory, the machine's memory and the
// number of other top-level windows, refreshed every second.
#pragma once
#include <string>

#include "platform/window/window_types.h"

constexpr uintptr_t VERSION_INFO_TIMER = 1;

intptr_t VersionInfoDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Opens dialog 103 modally, owned by the main window.
intptr_t ShowVersionInfoDialog(HWND owner);

// Total and available physical memory, swap and address space, in KB.
void GetMemoryFigures(double figures[6]);
// Top-level windows other than the dialog itself.
int CountOtherWindows(HWND dialog);
// "%d" with a comma between each group of three digits from the right.
std::string FormatThousands(long long value);
// "OS: Windows " + text for the Windows codes, "OS: " + text otherwise.
std::string OsLine(int osCode, const std::string& osText);
