#include "definitions/plugin_tables.h"

std::array<ReaderPlugin, PLUGIN_SLOTS> gReaderPlugins;
int gReaderPluginCount = 0;
int gReaderPluginIndex = -1;
std::array<SimulatorPlugin, PLUGIN_SLOTS> gSimulatorPlugins;
int gSimulatorPluginCount = 0;
int gSimulatorPluginIndex = 0;
std::array<LoaderPlugin, PLUGIN_SLOTS> gLoaderPlugins;
int gLoaderPluginCount = 0;
std::array<ModifierPlugin, PLUGIN_SLOTS> gModifierPlugins;
int gModifierPluginCount = 0;
std::array<SaverPlugin, PLUGIN_SLOTS> gSaverPlugins;
int gSaverPluginCount = 0;
std::array<char, PLUGIN_BLOCK_TEXT_BYTES> gPluginBlockText{};
int gPluginPathColorIndex = 0;
float gSyncWorkOffsetStage[SYNC_WORK_OFFSETS + 1][3] = {};
NcComPlugin gNcComPlugin;
int gNcComEnabled = 1;
EditorPlugin gEditorPlugin;
SyncPlugin gSyncPlugin;
int gSyncCellsEnabled = 1;
int gPluginResult = 0;


ReaderPlugin *ActiveReaderPlugin() {
  if (gReaderPluginIndex < 0 || gReaderPluginIndex >= gReaderPluginCount) return nullptr;
  return &gReaderPlugins[gReaderPluginIndex];
}

int IsSimulatorSlotLoaded(int slot) {
  return slot >= 0 && slot < gSimulatorPluginCount && slot < PLUGIN_SLOTS && gSimulatorPlugins[slot].module != nullptr;
}

int IsNcComPluginLoaded() { return gNcComPlugin.module != nullptr ? 1 : 0; }

void ResetStockPluginTables() {
  gLoaderPlugins = {};
  gLoaderPluginCount = 0;
  gModifierPlugins = {};
  gModifierPluginCount = 0;
  gSaverPlugins = {};
  gSaverPluginCount = 0;
}

void ResetPluginTables() {
  gReaderPlugins = {};
  gReaderPluginCount = 0;
  gReaderPluginIndex = -1;
  gSimulatorPlugins = {};
  gSimulatorPluginCount = 0;
  gSimulatorPluginIndex = 0;
  ResetStockPluginTables();
  gPluginBlockText = {};
  gPluginPathColorIndex = 0;
  for (auto &entry : gSyncWorkOffsetStage) entry[0] = entry[1] = entry[2] = 0.0f;
  gNcComPlugin = NcComPlugin{};
  gNcComEnabled = 1;
  gEditorPlugin = EditorPlugin{};
  gSyncPlugin = SyncPlugin{};
  gSyncCellsEnabled = 1;
  gPluginResult = 0;
}
