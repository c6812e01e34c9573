// The verification report's template: "verify_form.def" filled from the
// statistics of a short check pass over a fixed program.
#include "definitions/settings.h"
#include "fuzz_world.h"
#include "nc/check_pass.h"
#include "nc/nc_program_store.h"
#include "nc/nc_state.h"
#include "nc/verify_report.h"
#include "run/program_modes.h"

namespace {

constexpr const char* kProgram =
    "%\nO1\nG90 G54 G0 X0 Y0 Z10.\nT1 M6\nS2000 M3\nG1 Z-1. F200\nX10. Y5.\nG2 X15. Y10. R5.\n"
    "T2 M6\nG81 X5. Y5. Z-3. R2. F100\nG80\nM30\n%\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  BeginFuzzInput();
  ReadExampleDefinitions();
  gNcFilePath = WriteFuzzFile("fuzz.nc", kProgram);
  gNcReader.checkMode = CHECK_MODE_DATA;
  CheckNcData(nullptr);
  gNcReader.checkMode = CHECK_MODE_NONE;
  WriteFuzzFile(kVerifyTemplateName, data, size);
  gOutputDataSettings.namingModeVerify = 1;
  gOutputDataSettings.verifyDir.clear();
  WriteVerifyReport(nullptr, 1);
  return 0;
}
