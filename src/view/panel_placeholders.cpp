// Stand-in for the measure result of the stock pick, which the panel reads;
// it goes when its owner's code lands.
#include "view/measure_result.h"

MeasureResult gMeasure;

void ResetMeasureResultGlobals() { gMeasure = MeasureResult{}; }
