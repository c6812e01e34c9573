// The tables of the loaded plug-in modules, by kind, as the plug-in host of the
// shell fills them at start-up; every subsystem that calls a module reads them.
#pragma once
#include <array>
#include <string>

#include "definitions/plugin_interface.h"

extern std::array<ReaderPlugin, PLUGIN_SLOTS> gReaderPlugins;
extern int gReaderPluginCount;
extern int gReaderPluginIndex;   // slot reading the selected NC file, -1 built-in
extern std::array<SimulatorPlugin, PLUGIN_SLOTS> gSimulatorPlugins;
extern int gSimulatorPluginCount;
extern int gSimulatorPluginIndex;  // slot driving the plug-in run in progress
extern std::array<LoaderPlugin, PLUGIN_SLOTS> gLoaderPlugins;
extern int gLoaderPluginCount;
extern std::array<ModifierPlugin, PLUGIN_SLOTS> gModifierPlugins;
extern int gModifierPluginCount;
extern std::array<SaverPlugin, PLUGIN_SLOTS> gSaverPlugins;
extern int gSaverPluginCount;
// Text and path colour index of the last reader record; the text goes on to the
// simulator.
extern std::array<char, PLUGIN_BLOCK_TEXT_BYTES> gPluginBlockText;
extern int gPluginPathColorIndex;
// Single-precision work offsets exchanged with the offset-exchange module (1..200).
constexpr int SYNC_WORK_OFFSETS = 200;
extern float gSyncWorkOffsetStage[SYNC_WORK_OFFSETS + 1][3];
extern NcComPlugin gNcComPlugin;
extern int gNcComEnabled;        // the NC-communication module is consulted
extern EditorPlugin gEditorPlugin;
extern SyncPlugin gSyncPlugin;
extern int gSyncCellsEnabled;    // GET and PUT cells shown and answering
extern int gPluginResult;        // result word of the plug-ins' PARAMETER, GETWORK, START, CUTWORK

// The counts say how many modules were accepted into the dense slots; a module
// whose INIT refused leaves its slot with a null module, offered nowhere.
// The reader for the selected NC file, or nullptr for the built-in reader.
ReaderPlugin *ActiveReaderPlugin();
// 1 when simulator slot (0..2) holds an accepted module.
int IsSimulatorSlotLoaded(int slot);
// 1 when the NC-communication module is loaded (the shell gives it menu item 32931).
int IsNcComPluginLoaded();

// 1 when module is not null and name ends (case-insensitively) with one of the
// ";"-separated entries of the list; an empty entry matches every name.
int MatchesSuffixList(const void *module, const std::string &name, const std::string &suffixList);
// 1 when reader/loader/saver slot (0..2) is loaded and name ends with one of the
// entries of its suffix list.
int MatchesReaderSuffix(int slot, const std::string &name);
int MatchesLoaderSuffix(int slot, const std::string &name);
int MatchesSaverSuffix(int slot, const std::string &name);
// The first reader slot whose suffix list matches the NC file, else -1.
int FindReaderPluginForFile(const std::string &name);

// Empties every table (slots, counts, staged offsets, the single modules).
void ResetPluginTables();
// Empties the loader, saver and modifier tables (slots and counts).
void ResetStockPluginTables();
