// The entry points of the stock loader, saver and modifier plug-ins that the
// stock commands call; a missing entry is a null pointer. The plug-in host
// fills the tables at start-up.
#pragma once
#include <array>
#include <string>

#include "shell/plugin_tables.h"

extern "C" {
using VkIntOutFn = void (*)(int *value);
using VkLoadStartPointFn = void (*)(int *mode, double *point);
using VkLoadGetWorkSizeFn = void (*)(const char *path, double *max, double *origin, double *pitch);
using VkLoadLoadWorkFn = void (*)(const char *path, double *pitch, int *nx, int *ny, float *heights,
                                  unsigned char *paint, int *cutLineNumbers);
using VkBasicModelFn = void (*)(float *basicModel);
using VkModWorkFn = void (*)(double *max, double *origin, double *pitch, int *nx, int *ny,
                             float *heights, unsigned char *paint, int *cutLineNumbers, int *ok);
using VkSaveWorkFn = void (*)(const char *path, double *max, double *origin, double *pitch, int *nx,
                              int *ny, float *heights, unsigned char *paint, int *cutLineNumbers);
}

// An entry owns only its two strings; module and the entry points are plain pointers, so
// overwriting or destroying an entry releases nothing behind them.
struct LoaderPlugin {
  void *module = nullptr;
  VkIntOutFn parameter = nullptr;
  VkLoadStartPointFn startPoint = nullptr;
  VkLoadGetWorkSizeFn getWorkSize = nullptr;
  // Only nx and ny travel with the heights, paint and cutLineNumbers arrays, and the void return
  // carries no success flag.
  VkLoadLoadWorkFn loadWork = nullptr;
  std::string suffixes;
  std::string displayName;
};

struct SaverPlugin {
  void *module = nullptr;
  VkIntOutFn parameter = nullptr;
  VkBasicModelFn getBasicModel = nullptr;
  VkIntOutFn getSaveLevel = nullptr;
  // Takes the grid as loadWork does, plus max and origin, which a loader hands over through
  // getWorkSize instead.
  VkSaveWorkFn saveWork = nullptr;
  std::string suffixes;
  std::string displayName;
};

// Has no suffixes because modWork gets no path: it is handed the stock itself and answers through
// ok.
struct ModifierPlugin {
  void *module = nullptr;
  VkIntOutFn parameter = nullptr;
  VkBasicModelFn getBasicModel = nullptr;
  VkModWorkFn modWork = nullptr;
  std::string displayName;
};

// An index must stay within 0 to PLUGIN_SLOTS - 1; a slot nobody filled holds null pointers, so
// test an entry point before calling it.
extern std::array<LoaderPlugin, PLUGIN_SLOTS> gLoaderPlugins;
extern std::array<SaverPlugin, PLUGIN_SLOTS> gSaverPlugins;
extern std::array<ModifierPlugin, PLUGIN_SLOTS> gModifierPlugins;

void ResetStockPluginTables();
