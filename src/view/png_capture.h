// PNG images of the view: 8-bit RGB, not interlaced, top row first.
#pragma once
#include <cstdint>
#include <string>

#include "platform/canvas/device_context.h"

// rows: height pointers to width x 3 bytes (red, green, blue). The file is
// written beside the target and renamed over it only when complete, so a failure
// leaves no file (and an existing one untouched). 1 on success, 0 on failure; in
// batch mode a failure is logged, never shown in a box.
int WritePngRgb8(const std::string& path, const uint8_t* const* rows, int width, int height);
// The rectangle (x, y, width, height) of the device context as a PNG file; parts
// outside the DC's surface come out black. An empty rectangle writes nothing.
int SaveDcRegionAsPng(const std::string& path, HDC dc, int x, int y, int width, int height);
