// The entry points of the plug-in modules that the readers and the interpreter
// call. Every entry is a C function taking pointers (answers come back through
// them); a missing entry is a null pointer. The loader fills the tables.
#pragma once
#include <array>
#include <string>

#include "platform/window/window_types.h"

extern "C" {
// Tool in argument form: type, diameter, pairA[2], e, f, bottomAngle, pairC[2],
// pairD[2], effectiveLength, name[256], shift, pen.
#define VESKAL_PLUGIN_TOOL_ARGS                                                          \
  int *type, float *diameter, float *pairA, float *e, float *f, float *bottomAngle,      \
      float *pairC, float *pairD, float *effectiveLength, char *name, float *shift, int *pen
// Length record: kind, projection, neckLength, taperLength, lengthExtra[3].
#define VESKAL_PLUGIN_LENGTH_ARGS \
  int *kind, float *projection, float *neckLength, float *taperLength, float *lengthExtra
// Arbor record: defined, kind, stepCount, column1[11], column2[10], column3[10].
#define VESKAL_PLUGIN_ARBOR_ARGS \
  int *defined, int *kind, int *stepCount, float *column1, float *column2, float *column3

using VkReadSuffixFn = void (*)(char *suffixes);
using VkReadInitFn = void (*)(int *ok);
using VkReadKindFn = void (*)(int *english, char *name);
using VkReadPathColorFn = void (*)(int *count, COLORREF *colours);
using VkReadTotalBlockFn = void (*)(const char *ncPath, int *total);
using VkReadOpenFn = void (*)(const char *ncPath);
using VkReadToolFn = void (*)(VESKAL_PLUGIN_TOOL_ARGS);
using VkReadToolLenFn = void (*)(VESKAL_PLUGIN_LENGTH_ARGS);
using VkReadArborFn = void (*)(VESKAL_PLUGIN_ARBOR_ARGS);
using VkReadStartPointFn = void (*)(double *point);
// blockNumber, motion, spare[3] (not read), end[3], ijk[3], plane, feed,
// text[800], colourIndex, result (0: no further record).
using VkReadPathFn = void (*)(int *blockNumber, int *motion, double *spare, double *end,
                              double *ijk, int *plane, double *feed, char *text,
                              int *colourIndex, int *result);
using VkVoidFn = void (*)();

using VkNcComToolFn = void (*)(const char *ncLineOrPath, VESKAL_PLUGIN_TOOL_ARGS, int *result);
using VkNcComToolLenFn = void (*)(const char *ncLineOrPath, VESKAL_PLUGIN_LENGTH_ARGS,
                                  int *result);
using VkNcComArborFn = void (*)(const char *ncLineOrPath, VESKAL_PLUGIN_ARBOR_ARGS,
                                int *result);

using VkEditorTextFn = void (*)(char *text256);
using VkEditorFindWindowFn = void (*)(const char *ncPath, int *linked);
using VkEditorIntFn = void (*)(int *value);
using VkEditorExitFn = void (*)(int kind);

using VkSyncGetNameFn = void (*)(const char *machineName, int *enabled);
using VkSyncOffsetsFn = void (*)(float *dRadius, float *dWear, float *hLength, float *hWear,
                                 float (*workOffsets)[3], int *result);
}
#undef VESKAL_PLUGIN_TOOL_ARGS
#undef VESKAL_PLUGIN_LENGTH_ARGS
#undef VESKAL_PLUGIN_ARBOR_ARGS

constexpr int PLUGIN_SLOTS = 3;
constexpr std::size_t PLUGIN_SUFFIX_MAX = 9;   // characters of a suffix list
constexpr std::size_t PLUGIN_NAME_MAX = 49;    // characters of a display name
constexpr std::size_t PLUGIN_BLOCK_TEXT_BYTES = 800;
constexpr std::size_t PLUGIN_TOOL_NAME_BYTES = 256;
constexpr int READER_PATH_COLOURS = 10;

struct ReaderPlugin {
  void *module = nullptr;
  VkReadSuffixFn suffix = nullptr;
  VkReadInitFn init = nullptr;
  VkReadKindFn kind = nullptr;
  VkReadPathColorFn pathColor = nullptr;
  VkReadTotalBlockFn totalBlock = nullptr;
  VkReadOpenFn open = nullptr;
  VkReadToolFn tool = nullptr;
  VkReadToolLenFn toolLen = nullptr;
  VkReadArborFn arbor = nullptr;
  VkReadStartPointFn startPoint = nullptr;
  VkReadPathFn path = nullptr;
  VkVoidFn close = nullptr;
  VkVoidFn free = nullptr;
  std::string suffixes;       // ".nc;.tap", at most PLUGIN_SUFFIX_MAX
  std::string displayName;
  int pathColorCount = 0;     // 0..READER_PATH_COLOURS
  std::array<COLORREF, READER_PATH_COLOURS> pathColors{};
};

struct NcComPlugin {
  void *module = nullptr;
  VkNcComToolFn tool = nullptr;
  VkNcComToolFn toolF = nullptr;
  VkReadInitFn init = nullptr;
  VkNcComToolLenFn toolLen = nullptr;
  VkNcComToolLenFn toolLenF = nullptr;
  VkNcComArborFn arbor = nullptr;
  VkNcComArborFn arborF = nullptr;
  VkVoidFn free = nullptr;
};

struct EditorPlugin {
  void *module = nullptr;
  VkEditorFindWindowFn findWindow = nullptr;
  VkEditorTextFn execProgram = nullptr;
  VkEditorTextFn execOption = nullptr;
  VkVoidFn top = nullptr;
  VkEditorIntFn down = nullptr;
  VkEditorIntFn down2 = nullptr;
  VkEditorIntFn jump = nullptr;
  VkEditorIntFn jump2 = nullptr;
  VkEditorExitFn exit = nullptr;
};

struct SyncPlugin {
  void *module = nullptr;
  VkReadInitFn init = nullptr;
  VkSyncGetNameFn getName = nullptr;
  VkSyncOffsetsFn get = nullptr;
  VkSyncOffsetsFn put = nullptr;
  VkVoidFn free = nullptr;
};

extern std::array<ReaderPlugin, PLUGIN_SLOTS> gReaderPlugins;
extern int gReaderPluginCount;
extern int gReaderPluginIndex;   // slot reading the selected NC file, -1 built-in
extern NcComPlugin gNcComPlugin;
extern int gNcComEnabled;        // the NC-communication module is consulted
extern EditorPlugin gEditorPlugin;
extern SyncPlugin gSyncPlugin;
extern int gSyncCellsEnabled;    // GET and PUT cells shown and answering

// The reader for the selected NC file, or nullptr for the built-in reader.
ReaderPlugin *ActiveReaderPlugin();

void ResetPluginTables();
