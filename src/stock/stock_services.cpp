/*
 * Puts the global records of the stock code back to their start values by calling the reset
 * function of one part after another, so a test need not inherit earlier state.
 */
#include "stock/stock_services.h"

#include "stock/dmf_file.h"
#include "stock/dmf_rotary.h"
#include "stock/mesh_export.h"
#include "stock/reference_model.h"
#include "stock/stl_import.h"
#include "stock/stock_backup.h"
#include "stock/stock_edits.h"
#include "stock/surface_offset.h"
#include "view/recorded_points.h"

void ResetStockServices() {
  ResetStockBackupGlobals();
  ResetStockEditGlobals();
  ResetRecordedPointGlobals();
  ResetDmfFileGlobals();
  ResetDmfRotaryGlobals();
  ResetStlImportGlobals();
  ResetMeshExportGlobals();
  ResetModelServiceGlobals();
  ResetOffsetServiceGlobals();
}
