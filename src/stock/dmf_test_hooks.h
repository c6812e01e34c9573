// Test hooks and shared reports of the grid file units.
#pragma once

// From the n-th low-level write of a DMF on, every write fails with errno =
// error, as on a full disk (0: none fails).
void SetDmfWriteFailureAt(int n, int error);

// "Data Destroyed!" ("Data error") and "Memory over! Try again!" ("Work Size").
void ReportDmfDataError();
void ReportStockMemoryShortage();
