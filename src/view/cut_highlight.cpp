/*
 * Defines the shared highlight setting, which starts with nothing highlighted.
 */
#include "view/cut_highlight.h"

int gCutHighlight = CUT_HIGHLIGHT_NONE;
