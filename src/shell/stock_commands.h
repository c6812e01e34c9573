// What the stock commands leave for the command line's replay.
#pragma once

// Non-zero when the load command's existence test found the stock file that
// the command line named.
extern int gStockFileOpened;
