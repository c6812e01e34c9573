// Whether the stock shows its difference from the basic model.
#pragma once

// Above 0 while a difference display is active.
extern int gDifferenceDisplay;
