// The program's own cursors: a 32 x 32 picture for each cursor resource, black
// ink with a white rim so it shows on the stock and on the background alike,
// and its hot spot. Registered with the window layer at start-up.
#pragma once
#include <array>

#include "platform/window/cursor.h"

// Every cursor resource the program loads.
constexpr std::array<int, 22> kCursorResourceIds = {238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248,
                                                    249, 250, 251, 252, 253, 254, 255, 257, 258, 265, 266};
// The picture of a cursor resource; all blank for any other number.
CursorPicture CursorPictureOf(int resourceId);
void RegisterCursorPictures();
