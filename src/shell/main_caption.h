// The main window's title: machine name, NC file, stock file, definition
// files, colour mode, display step, a held run's state and the check letters.
#pragma once
#include <string>

#include "platform/window/window_types.h"

// Rebuilds the caption and sets it; left as it is while a held run waits for
// an outside release in a SYNC mode.
void UpdateMainCaption(HWND mainWindow);
// The caption UpdateMainCaption would set.
std::string BuildMainCaption();
// The caption letter of a check setting's value ("?" for a value no menu item has).
const char* CheckCaptionLetter(int check, int value);

enum CaptionCheck { CAPTION_CHECK_RAPID = 0, CAPTION_CHECK_ARBOR, CAPTION_CHECK_FLUTE, CAPTION_CHECK_CHIP };

extern int gUpdateMainCaptionCalls;

void ResetMainCaptionGlobals();
