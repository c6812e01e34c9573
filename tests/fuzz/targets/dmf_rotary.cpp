// The rotary DMF load: the input's first byte picks the axis (X or Y) and the
// angle (in steps of 7.5 degrees), the rest is the stock file turned as it loads.
#include <cmath>

#include "fuzz_world.h"
#include "shell/commands/stock_commands.h"
#include "stock/dmf_rotary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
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
