/*
 * Keeps the shared plug-in tables and answers which slot can handle a given file name. A slot
 * counts as loaded only when it lies below its kind's count and its module pointer is set; the
 * suffix queries check that first and then compare name endings. The reader search builds on those
 * queries, and the resets put tables, counts and indexes back to their start values.
 */
#include "definitions/plugin_tables.h"

#include <cctype>
#include <string>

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


namespace {

template <class Table>
bool SlotLoaded(const std::array<Table, PLUGIN_SLOTS> &slots, int count, int slot) {
  // The range tests must come before the indexing; the PLUGIN_SLOTS test keeps the access inside
  // the array even if a count were larger.
  return slot >= 0 && slot < count && slot < PLUGIN_SLOTS && slots[slot].module != nullptr;
}

}  // namespace

ReaderPlugin *ActiveReaderPlugin() {
  if (gReaderPluginIndex < 0 || gReaderPluginIndex >= gReaderPluginCount) return nullptr;
  // Points into the table itself, so a later reset empties the record a caller still holds.
  return &gReaderPlugins[gReaderPluginIndex];
}

int IsSimulatorSlotLoaded(int slot) {
  return SlotLoaded(gSimulatorPlugins, gSimulatorPluginCount, slot);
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

// Calls no module's free entry; modules must be released before their handles are dropped here.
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
  // A built-in array cannot be assigned from {}, unlike the std::array tables, so it is cleared
  // row by row.
  for (auto &entry : gSyncWorkOffsetStage) entry[0] = entry[1] = entry[2] = 0.0f;
  gNcComPlugin = NcComPlugin{};
  gNcComEnabled = 1;
  gEditorPlugin = EditorPlugin{};
  gSyncPlugin = SyncPlugin{};
  gSyncCellsEnabled = 1;
  gPluginResult = 0;
}

// With "part.TAP" and ".nc;.tap", ".nc" fails at offset 5, then start becomes 4 and ".tap" matches
// at offset 4.
int MatchesSuffixList(const void* module, const std::string& name, const std::string& suffixList) {
  if (!module) return 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = suffixList.find(';', start);
    const std::string entry = suffixList.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Without this test the unsigned subtraction below would wrap for names shorter than the
    // entry.
    if (name.size() >= entry.size()) {
      bool equal = true;
      const std::size_t offset = name.size() - entry.size();
      for (std::size_t k = 0; k < entry.size() && equal; ++k)
        equal = std::toupper(static_cast<unsigned char>(name[offset + k])) ==
                std::toupper(static_cast<unsigned char>(entry[k]));
      if (equal) return 1;
    }
    if (end == std::string::npos) return 0;
    // After a trailing ';' start equals the list's length, which substr accepts, giving an empty
    // entry that matches.
    start = end + 1;
  }
}

int MatchesReaderSuffix(int slot, const std::string &name) {
  return SlotLoaded(gReaderPlugins, gReaderPluginCount, slot) &&
         MatchesSuffixList(gReaderPlugins[slot].module, name, gReaderPlugins[slot].suffixes);
}
int MatchesLoaderSuffix(int slot, const std::string &name) {
  return SlotLoaded(gLoaderPlugins, gLoaderPluginCount, slot) &&
         MatchesSuffixList(gLoaderPlugins[slot].module, name, gLoaderPlugins[slot].suffixes);
}
int MatchesSaverSuffix(int slot, const std::string &name) {
  return SlotLoaded(gSaverPlugins, gSaverPluginCount, slot) &&
         MatchesSuffixList(gSaverPlugins[slot].module, name, gSaverPlugins[slot].suffixes);
}

int FindReaderPluginForFile(const std::string &name) {
  // Lower slots win when several suffix lists match.
  for (int slot = 0; slot < gReaderPluginCount; ++slot)
    if (MatchesReaderSuffix(slot, name)) return slot;
  return -1;
}
