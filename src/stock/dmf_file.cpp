#include "stock/dmf_file.h"

// The grid file arrives with the stock readers; until then nothing is read or
// written and every call reports failure.
int ReadDmfHeader(double origin[3], int* nx, int* ny) {
  origin[0] = origin[1] = origin[2] = 0.0;
  *nx = 0;
  *ny = 0;
  return 0;
}

int ReadDmfBody() { return 0; }

int WriteDmfFile(const std::string& /*path*/) { return 0; }
