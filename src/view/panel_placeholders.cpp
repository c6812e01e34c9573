// Stand-ins for records the panel reads whose owners have not landed yet: the
// measure result of the stock pick and the wait flag of a held run. Each goes
// when its owner's code lands.
#include "shell/run_hold_state.h"
#include "view/measure_result.h"

MeasureResult gMeasure;
int gWaitingForRelease = 0;

void ResetMeasureResultGlobals() {
  gMeasure = MeasureResult{};
  gWaitingForRelease = 0;
}
