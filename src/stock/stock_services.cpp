#include "stock/stock_services.h"

#include "stock/stl_import.h"
#include "stock/stock_edits.h"

void ResetStockServices() {
  ResetStockEditGlobals();
  ResetStlImportGlobals();
}
