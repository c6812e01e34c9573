// The menu state of a held run: greyed while it is held, back afterwards.
#pragma once
#include "platform/window/window_types.h"

void DisableMenusWhilePaused(HWND hwnd);
void EnableMenusAfterPause(HWND hwnd);
