// Restores every record of the view, stock-editing and shell services to its
// start values, so a test starts clean.
#pragma once

void ResetNeighbourServices();
