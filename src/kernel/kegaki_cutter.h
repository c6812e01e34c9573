// The kegaki (marking) tool: wherever it moves at a cutting feed it lowers the
// stock to its flute length below the reference surface (the other height
// layer), whatever the programmed height.
#pragma once
#include <cstdint>

// Engraves one position. Without a backup height layer there is no reference
// surface and nothing is engraved: cutting below the current surface instead
// would deepen the line at every position.
void EngraveKegakiAtToolPosition(float* heights, uint8_t* paint, int32_t* cutLineNumbers, int runMode, int stepIndex);

// The step count of a kegaki move: at least 2 x length / diameter (rounded up
// from 0.01 below a whole number), so that the scribed squares overlap. A tool
// without a positive diameter keeps the given count.
int KegakiStepCount(int steps, double length, double diameter);
