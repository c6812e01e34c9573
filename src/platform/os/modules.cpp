#include "platform/os/modules.h"

#include <dlfcn.h>

namespace {
thread_local std::string gLastError;

void Remember() {
  const char* e = dlerror();
  gLastError = e ? e : "";
}
}  // namespace

ModuleHandle LoadModule(const std::string& path) {
  if (path.empty()) {
    gLastError = "no module name";
    return nullptr;
  }
  ModuleHandle module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) Remember();
  return module;
}

void* GetModuleSymbol(ModuleHandle module, const char* name) {
  if (!module || !name) return nullptr;
  dlerror();
  void* symbol = dlsym(module, name);
  if (!symbol) Remember();
  return symbol;
}

void FreeModule(ModuleHandle module) {
  if (module) dlclose(module);
}

std::string LastModuleError() { return gLastError; }
