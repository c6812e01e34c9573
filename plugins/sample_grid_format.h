// The small text grid file shared by the sample saver and loader:
//   VKGRID nx ny pitch originX originY bottomZ maxX maxY maxZ level
// then nx*ny heights, then, with level 2 or more, nx*ny paint bytes.
#pragma once

constexpr const char *kSampleGridMagic = "VKGRID";
