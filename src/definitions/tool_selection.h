// Bringing a pot into the spindle: the current tool record of the kernel
// copied from the tool table and the machine's attachment, grown by the
// clearances the settings ask for, and its cutting profile built.
#pragma once

// Makes the pot the current tool and builds its cutting profile. Callers make
// the pair of calls SelectTool(pot, 1, 0) (plain profile and display) and
// SelectTool(pot, 0, grid pitch) (the profile the kernel cuts with). A pot whose
// tool is not defined, or that the table does not hold, only marks the current
// tool record as undefined; the rest stays in force.
void SelectTool(int pot, int refreshDisplay, double clearancePitch);
