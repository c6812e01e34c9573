// Stand-ins for what the stock commands call in units that are not built yet:
// the loader, saver and modifier plug-in
// tables, the mesh files, the merge model and the surface offset. Each body
// goes when its owner's code lands; nothing here is behaviour to keep.

#include "shell/stock_plugins.h"
#include "stock/mesh_services.h"
#include "stock/model_services.h"
#include "stock/offset_services.h"

// Plug-in tables.
std::array<LoaderPlugin, PLUGIN_SLOTS> gLoaderPlugins;
std::array<SaverPlugin, PLUGIN_SLOTS> gSaverPlugins;
std::array<ModifierPlugin, PLUGIN_SLOTS> gModifierPlugins;
void ResetStockPluginTables() {
  gLoaderPlugins = {};
  gSaverPlugins = {};
  gModifierPlugins = {};
}

// Merge model and difference paint.
MergeModel gMergeModel;
void MergeModelIntoStock(int) {}
void FreeMergeModel() {}
void MarkCellsBeyondBasicModel(HDC, int*) {}
void GrowMarkedCellsByRadius(int, double, int*) {}
void ResetModelServiceGlobals() { gMergeModel = MergeModel{}; }

// Surface offset.
OffsetMode gOffsetMode;
void OffsetStockSurface(double) {}
void OffsetPaintedCellsWithin(double) {}
void OffsetPaintedCellsOutward(double) {}
void ResetOffsetServiceGlobals() { gOffsetMode = OffsetMode{}; }
