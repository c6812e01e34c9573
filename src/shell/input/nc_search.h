// The NC search of the mouse: the NC line that cut the node under the cursor,
// shown in the NC strip (blinking) and in the linked editor.
#pragma once
#include <string>

#include "platform/window/window_types.h"
#include "view/stock_pick.h"  // PICKED_LINE_NONE


void SearchNcLineAtCursor(HWND hwnd);

// Reads line lineNo (from 1) of the file as the reader counts lines: every
// 255-character piece of a longer line counts as a line. The last line read
// (the file's last one when it is shorter) goes into text without its line
// end; byteOffset is the length of the lines before it. 0 when the file
// cannot be opened.
int ReadNcLineForSearch(const std::string& path, int lineNo, std::string& text, long& byteOffset);
