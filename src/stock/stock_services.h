// Restores every stock-editing record defined so far to its start values (tests).
#pragma once

void ResetStockServices();
