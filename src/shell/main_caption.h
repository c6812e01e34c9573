// The main window's title: machine name, NC file, definition files and modes.
#pragma once
#include "platform/window/window_types.h"

void UpdateMainCaption(HWND mainWindow);
extern int gUpdateMainCaptionCalls;

void ResetMainCaptionGlobals();
