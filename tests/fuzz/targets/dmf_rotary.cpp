// The rotary DMF load: the input's first byte picks the axis (X or Y) and the
// angle (in steps of 7.5 degrees), the rest is the stock file turned as it loads.
#include <cmath>

#include "fuzz_world.h"
#include "shell/commands/stock_commands.h"
#include "stock/dmf_format.h"
#include "stock/dmf_rotary.h"

namespace {

// The turn walks every node of the source grid, and a file of the uniform
// layout describes a grid of any size in a few hundred bytes: a source of
// 150 million nodes takes minutes under the sanitizers, in proportion to its
// size. The plain DMF target reads such headers; here they are passed over
// so that the time goes to the turn of many stocks.
constexpr int64_t kMaxSourceNodes = int64_t{1} << 22;

bool HasHugeSourceGrid(const uint8_t* file, std::size_t size) {
  if (size < DMF_DATA_OFFSET) return false;
  return static_cast<int64_t>(GetI32(file + 112)) * GetI32(file + 116) > kMaxSourceNodes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0 || HasHugeSourceGrid(data + 1, size - 1)) return 0;
  BeginFuzzInput();
  RotaryLoad& r = gRotaryLoad;
  r.pending = 1;
  r.axis = (data[0] & 1) ? ROTARY_AXIS_Y : ROTARY_AXIS_X;
  r.angle = 7.5 * (data[0] >> 1);
  r.centre[0] = r.centre[1] = r.centre[2] = 1.0;
  r.sine = std::sin(r.angle * 0.0174532925199433);
  r.cosine = std::cos(r.angle * 0.0174532925199433);
  LoadStockFile(WriteFuzzFile("fuzz.dmf", data + 1, size - 1));
  return 0;
}
