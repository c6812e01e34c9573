// The services of the view that the stock edits call after they changed the
// grid's size or place. Declared here until the view's camera header carries
// them; the view owns their behaviour.
#pragma once

// The rotation centre to the middle of the stock (or of the target area).
void CenterViewOnStock();
// The decimation of the drawn lattice for the current scale (full != 0) or
// every node (full == 0).
void ComputeDisplayStep(int full);
