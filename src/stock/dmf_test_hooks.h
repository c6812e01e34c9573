// Test hook of the grid file writer.
#pragma once

// From the n-th low-level write of a DMF on, every write fails with errno =
// error, as on a full disk (0: none fails).
void SetDmfWriteFailureAt(int n, int error);
