#include "shell/main_caption.h"

int gUpdateMainCaptionCalls = 0;

// Counted until the menus and the caption land.
void UpdateMainCaption(HWND /*mainWindow*/) { ++gUpdateMainCaptionCalls; }

void ResetMainCaptionGlobals() { gUpdateMainCaptionCalls = 0; }
