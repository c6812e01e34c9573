// The single-key commands of the main window (WM_KEYDOWN, WM_KEYUP): preset
// directions, tilt, zoom, fit and centre of the view, the difference lines,
// the stock backup keys, the editors of the definition files, the run keys of
// a held run and the commands some keys post.
#pragma once
#include "platform/window/window_types.h"

// The key's unshifted character for letters, digits, "@", "+" and "-" (letters in
// upper case); a keypad digit gives its digit; 0 for every other key.
int KeyCharacter(int virtualKey);

void HandleMainKeyDown(HWND hwnd, int virtualKey);
void HandleMainKeyUp(HWND hwnd, int virtualKey);
