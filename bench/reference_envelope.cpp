/*
 * Reads an NC program's feed moves into a list of tool tips and lowers a height map to the
 * underside of a ball at each one. Both cutting functions run the same kernel over a range of
 * rows: one passes the whole grid, the other gives each thread its own rows. Heights only ever go
 * down, so the caller fills the grid with the stock top first, and the order of the points does
 * not affect the result.
 */
#include "reference_envelope.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

std::vector<FeedPoint> ReadFeedPoints(const std::string& path) {
  std::vector<FeedPoint> points;
  std::ifstream in(path);
  std::string line;
  FeedPoint at{0.0, 0.0, 0.0};
  int motion = 0;
  while (std::getline(in, line)) {
    bool moved = false;
    bool comment = false;
    for (size_t k = 0; k < line.size(); ++k) {
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(line[k])));
      if (c == '(') comment = true;
      if (c == ')') comment = false;
      if (comment || !std::isalpha(static_cast<unsigned char>(c))) continue;
      char* end = nullptr;
      const double value = std::strtod(line.c_str() + k + 1, &end);
      if (end == line.c_str() + k + 1) continue;
      // Leaves k on the number's last character, so the loop's ++k reaches the next word: in
      // "X12.5Y3" end is index 5, k becomes 4 and Y is read next.
      k = static_cast<size_t>(end - line.c_str()) - 1;
      // Codes above 3, such as G17 or G90, leave the modal motion as it was.
      if (c == 'G' && value >= 0.0 && value <= 3.0) motion = static_cast<int>(value);
      if (c == 'X') at.x = value, moved = true;
      if (c == 'Y') at.y = value, moved = true;
      if (c == 'Z') at.z = value, moved = true;
    }
    // Rapids still update the position, so a later G1 that gives only X keeps their Y and Z.
    if (moved && motion == 1) points.push_back(at);
  }
  return points;
}

namespace {

// Cloned for AVX2, so that the yardstick uses the widest lanes of the machine
// it runs on, as the program's own dispatch may. Kept to this file: GCC makes
// the clones where the function is defined, clang where it is declared.
// Rows firstRow..lastRow only.
__attribute__((target_clones("avx2", "default"))) void CutBallEnvelopeCloned(float* heights, int nx, int firstRow,
                                                                               int lastRow, double originX,
                                                                               double originY, double pitch,
                                                                               double radius,
                                                                               const std::vector<FeedPoint>& points) {
  const float p = static_cast<float>(pitch);
  const float r2 = static_cast<float>(radius * radius);
  for (const FeedPoint& point : points) {
    const double x = point.x - originX, y = point.y - originY;
    const float cx = static_cast<float>(x);
    const float cz = static_cast<float>(point.z + radius);
    // Ceil and floor keep only rows within the radius: y 5, radius 3 and pitch 0.5 give rows 4 to
    // 16, then clipped to the band.
    const int j0 = std::max(firstRow, static_cast<int>(std::ceil((y - radius) / pitch)));
    const int j1 = std::min(lastRow, static_cast<int>(std::floor((y + radius) / pitch)));
    for (int j = j0; j <= j1; ++j) {
      const double dy = j * pitch - y;
      // Half the ball's chord on this row; the clamp at zero keeps rounding at the rim from giving
      // the square root of a negative number.
      const double w = std::sqrt(std::max(radius * radius - dy * dy, 0.0));
      const int i0 = std::max(0, static_cast<int>(std::ceil((x - w) / pitch)));
      const int i1 = std::min(nx - 1, static_cast<int>(std::floor((x + w) / pitch)));
      const float dy2 = static_cast<float>(dy * dy);
      float* row = heights + static_cast<long>(j) * nx;
      for (int i = i0; i <= i1; ++i) {
        const float dx = static_cast<float>(i) * p - cx;
        const float z = cz - std::sqrt(std::max(r2 - (dx * dx + dy2), 0.0f));
        row[i] = z < row[i] ? z : row[i];
      }
    }
  }
}

}  // namespace

void CutBallEnvelope(float* heights, int nx, int ny, double originX, double originY, double pitch, double radius,
                     const std::vector<FeedPoint>& points) {
  CutBallEnvelopeCloned(heights, nx, 0, ny - 1, originX, originY, pitch, radius, points);
}

void CutBallEnvelopeInBands(float* heights, int nx, int ny, double originX, double originY, double pitch,
                            double radius, const std::vector<FeedPoint>& points, int threads) {
  std::vector<std::thread> bands;
  for (int t = 0; t < threads; ++t) {
    // Neighbouring bands share the same rounded boundary, so no row is missed or cut twice: 10
    // rows on 3 threads give 0-2, 3-5 and 6-9. The product is taken in long long so that it cannot
    // overflow int.
    const int first = static_cast<int>(static_cast<long long>(ny) * t / threads);
    const int last = static_cast<int>(static_cast<long long>(ny) * (t + 1) / threads) - 1;
    bands.emplace_back([=, &points] {
      CutBallEnvelopeCloned(heights, nx, first, last, originX, originY, pitch, radius, points);
    });
  }
  // The threads hold points by reference, so they must finish before this returns.
  for (std::thread& band : bands) band.join();
}
