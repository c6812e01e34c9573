// The main window's resources that are plain data: its string table, the
// accelerator table and the resource numbers of its class.
#pragma once
#include <string>
#include <vector>

#include "platform/window/accelerators.h"

constexpr int IDS_APP_CLASS = 109;      // the window class name
constexpr int IDI_MAIN = 107;           // large and small icon of the class
constexpr int IDM_MAIN_MENU = 109;      // the class menu
constexpr int IDA_MAIN = 109;           // accelerators loaded by the message loop
constexpr int IDA_UNUSED = 800;         // present in the resources, never loaded
constexpr int IDD_VERSION_INFO = 103;
constexpr int IDM_VERSION_INFO = 104;   // command of the system-information dialog

// Copies string resource id into buffer (at most size - 1 characters and a
// terminator); the length copied, 0 for an unknown id.
int LoadResourceString(int id, char* buffer, int size);

// Accelerator table by resource id; empty for an unknown id.
std::vector<ACCEL> AcceleratorResource(int id);
