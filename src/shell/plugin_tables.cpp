/*
 * Holds the plug-in tables for readers, NC communication, editor and sync, finds the selected
 * reader and restores the start values.
 */
#include "shell/plugin_tables.h"

std::array<ReaderPlugin, PLUGIN_SLOTS> gReaderPlugins;
int gReaderPluginCount = 0;
int gReaderPluginIndex = -1;
NcComPlugin gNcComPlugin;
int gNcComEnabled = 1;
EditorPlugin gEditorPlugin;
SyncPlugin gSyncPlugin;
int gSyncCellsEnabled = 1;

ReaderPlugin *ActiveReaderPlugin() {
  // With a count of 2, indexes 0 and 1 pass; -1 gives nullptr.
  if (gReaderPluginIndex < 0 || gReaderPluginIndex >= gReaderPluginCount) return nullptr;
  return &gReaderPlugins[gReaderPluginIndex];
}

void ResetPluginTables() {
  gReaderPlugins = {};
  gReaderPluginCount = 0;
  gReaderPluginIndex = -1;
  gNcComPlugin = NcComPlugin{};
  gNcComEnabled = 1;
  gEditorPlugin = EditorPlugin{};
  gSyncPlugin = SyncPlugin{};
  gSyncCellsEnabled = 1;
}
