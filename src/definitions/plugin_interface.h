// The plug-in module interface: the entry points each kind of module exports
// (C functions taking pointers; answers come back through them) and the tables
// of resolved entries, one per kind. A missing entry is a null pointer. The
// plug-in host of the shell loads the modules and fills the tables; the readers,
// the interpreter, the stock commands and the run engines call through them.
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

// The stock as the simulator, modifier and saver see it: max[3] (X, Y, top Z),
// origin[3] (X, Y, bottom Z), pitch, nx, ny, heights, paint, cutLineNumbers (may
// be null).
#define VESKAL_PLUGIN_STOCK_ARGS                                                         \
  double *max, double *origin, double *pitch, int *nx, int *ny, float *heights,          \
      unsigned char *paint, int *cutLineNumbers

using VkMenuItemFn = void (*)(int *english, char *name);  // name[50]
using VkSimPathTypeFn = void (*)(int *arcWhole, int *arcOtherPlanes, int *arcHelical);
using VkStockWorkFn = void (*)(VESKAL_PLUGIN_STOCK_ARGS, int *ok);
// The current tool handed to the simulator: the tool arguments without the name.
using VkSimToolFn = void (*)(int *typeCode, float *diameter, float *pairA, float *e, float *f,
                             float *bottomAngle, float *pairC, float *pairD,
                             float *effectiveLength, float *shift, int *pen);
using VkSimCutWorkFn = void (*)(int *blockNumber, int *motion, double *start, double *end,
                                double *centre, int *plane, double *feed, char *text,
                                int *result);
using VkLoadStartPointFn = void (*)(int *mode, double *point);
using VkLoadGetWorkSizeFn = void (*)(const char *path, double *max, double *origin,
                                     double *pitch);
using VkLoadLoadWorkFn = void (*)(const char *path, double *pitch, int *nx, int *ny,
                                  float *heights, unsigned char *paint, int *cutLineNumbers);
using VkBasicModelFn = void (*)(float *basicModel);
using VkSaveLevelFn = void (*)(int *saveLevel);
using VkSaveWorkFn = void (*)(const char *path, VESKAL_PLUGIN_STOCK_ARGS);

using VkSyncGetNameFn = void (*)(const char *machineName, int *enabled);
using VkSyncOffsetsFn = void (*)(float *dRadius, float *dWear, float *hLength, float *hWear,
                                 float (*workOffsets)[3], int *result);
}
#undef VESKAL_PLUGIN_TOOL_ARGS
#undef VESKAL_PLUGIN_LENGTH_ARGS
#undef VESKAL_PLUGIN_ARBOR_ARGS
#undef VESKAL_PLUGIN_STOCK_ARGS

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

struct SimulatorPlugin {
  void *module = nullptr;
  VkMenuItemFn menuItem = nullptr;
  VkReadInitFn init = nullptr;
  VkReadInitFn parameter = nullptr;
  VkSimPathTypeFn pathType = nullptr;
  VkStockWorkFn getWork = nullptr;
  VkReadInitFn start = nullptr;
  VkSimToolFn getTool = nullptr;
  VkReadToolLenFn getToolLen = nullptr;
  VkReadArborFn getArbor = nullptr;
  VkSimCutWorkFn cutWork = nullptr;
  VkVoidFn end = nullptr;
  VkVoidFn free = nullptr;
  std::string menuName;  // the module's text with the key hint of slots 0 and 1
};

struct LoaderPlugin {
  void *module = nullptr;
  VkReadSuffixFn suffix = nullptr;
  VkReadInitFn init = nullptr;
  VkReadKindFn kind = nullptr;
  VkReadInitFn parameter = nullptr;
  VkLoadStartPointFn startPoint = nullptr;
  VkLoadGetWorkSizeFn getWorkSize = nullptr;
  VkLoadLoadWorkFn loadWork = nullptr;
  VkVoidFn free = nullptr;
  std::string suffixes;
  std::string displayName;
};

struct ModifierPlugin {
  void *module = nullptr;
  VkMenuItemFn menuItem = nullptr;
  VkReadInitFn init = nullptr;
  VkReadInitFn parameter = nullptr;
  VkBasicModelFn getBasicModel = nullptr;
  VkStockWorkFn modWork = nullptr;
  VkVoidFn free = nullptr;
  std::string menuName;
};

struct SaverPlugin {
  void *module = nullptr;
  VkReadSuffixFn suffix = nullptr;
  VkReadInitFn init = nullptr;
  VkReadKindFn kind = nullptr;
  VkReadInitFn parameter = nullptr;
  VkBasicModelFn getBasicModel = nullptr;
  VkSaveLevelFn getSaveLevel = nullptr;
  VkSaveWorkFn saveWork = nullptr;
  VkVoidFn free = nullptr;
  std::string suffixes;
  std::string displayName;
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
