// The stock grid file. Rows pass through the grid's row buffer one at a time.
#pragma once
#include <string>

// Reads the 124 header bytes of the open file: origin (x, y, bottom z), nx, ny.
int ReadDmfHeader(double origin[3], int* nx, int* ny);
// Reads the rest of the open file into the grid the caller sized for nx, ny.
int ReadDmfBody();
// 1 on success, 0 on a write error, -9 when the system ran out of resources.
int WriteDmfFile(const std::string& path);
