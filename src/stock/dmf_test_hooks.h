// Test hooks and shared reports of the grid file units.
#pragma once

// The n-th low-level write of a DMF from now on fails with errno = error (0: none).
void SetDmfWriteFailureAt(int n, int error);

// "Data Destroyed!" ("Data error") and "Memory over! Try again!" ("Work Size").
void ReportDmfDataError();
void ReportStockMemoryShortage();
