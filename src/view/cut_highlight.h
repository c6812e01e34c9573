// What the run engines highlight in the cells being cut, as the stock picture
// shades them; with ALARM the cut cells shade in the alarm band. The run and
// the hand tools set it, the view reads it.
#pragma once

enum CutHighlight {
  CUT_HIGHLIGHT_NONE = 0,
  CUT_HIGHLIGHT_CUTTING = 1,
  CUT_HIGHLIGHT_AIR = 2,
  CUT_HIGHLIGHT_ALARM = 4,
};

extern int gCutHighlight;
