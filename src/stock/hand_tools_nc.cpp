// The recorded points written out as an NC program: each stroke approaches
// from 5 units above its first point, cuts along its points and retracts to the
// control point's height; the program ends back at X0 Y0.
#include "stock/hand_tools_nc.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "definitions/control_point.h"
#include "definitions/controller_table.h"
#include "definitions/file_helpers.h"
#include "platform/os/replacement_file.h"
#include "view/recorded_points.h"

std::string gNcOutputName;

namespace {

// Least input increments; the product in single precision as the increments
// of the stored points were always computed.
long Increments(float coordinate, int unit) {
  return static_cast<long>(std::trunc(coordinate * static_cast<float>(unit)));
}

bool WritePoints(std::FILE* f) {
  const RecordedPointList& list = gRecordedPoints;
  const int unit = gController.inputUnit;
  const char eor = gController.eorChar;
  const long z0 = static_cast<long>(std::trunc(gControlPoint[2] * unit));
  const long lift = 5L * unit;
  bool ok = true;
  auto put = [&](const char* format, auto... values) {
    if (std::fprintf(f, format, values...) < 0) ok = false;
  };
  if (eor != ' ') put("%c\n", eor);
  put("G92X0Y0Z%ld\n", z0);
  for (int k = 0; k < list.count; ++k) {
    const long x = Increments(list.points[k][0], unit);
    const long y = Increments(list.points[k][1], unit);
    const long z = Increments(list.points[k][2], unit);
    if (k == 0) {
      put("G00X%ldY%ld\n", x, y);
      put("Z%ld\n", z + lift);
      put("G01X%ldY%ldZ%ld\n", x, y, z);
    } else if (list.strokeContinues[k - 1] == 0) {
      put("G00Z%ld\n", z0);
      put("X%ldY%ld\n", x, y);
      put("Z%ld\n", z + lift);
      put("G01X%ldY%ldZ%ld\n", x, y, z);
    } else {
      put("X%ldY%ldZ%ld\n", x, y, z);
    }
  }
  put("G00Z%ld\n", z0);
  put("X%ldY%ld\n", 0L, 0L);
  if (eor != ' ') put("%c\n", eor);
  return ok;
}

}  // namespace

void WriteRecordedPointsAsNc(HWND /*window*/, const std::string& path) {
  const RecordedPointList& list = gRecordedPoints;
  if (list.count <= 0 || list.count > static_cast<int>(list.points.size())) return;
  gNcOutputName = path;
  ReplacementFile file;
  if (!file.Open(path) || !WritePoints(file.Stream()) || !file.Commit()) ReportWriteError(nullptr, path, errno);
}
