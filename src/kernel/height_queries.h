// Read-only height queries on the stock grid.
#pragma once

// 1 and out = the program-frame X and Y of the first node (rows from the
// first up, columns from the first up) of the XY rectangle of p1-p2 that
// stands strictly above z (program frame); 0 when there is none, without a
// stock, and in the path-only run modes.
int FindStockAboveHeight(const double* p1, const double* p2, double z, double* out);
