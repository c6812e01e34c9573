// Plug-in modules: loading a shared library by path and finding its entry points by
// name. A thin layer so the plug-in host never includes the loader's header.
#pragma once
#include <string>

using ModuleHandle = void*;

// The loaded module, or nullptr (LastModuleError() then says why). Every entry is
// resolved at load, so a module with missing dependencies fails here, not mid-run.
// A path that names a file is looked at before the loader maps it: only a shared
// object of this machine (its class, byte order and processor) whose headers and
// loaded segments lie within the file is loaded, as the loader would fault on a
// truncated one (a half-copied module) instead of failing.
ModuleHandle LoadModule(const std::string& path);
// The address of the exported name, or nullptr when the module does not offer it.
void* GetModuleSymbol(ModuleHandle module, const char* name);
// The same for an entry point to call: nullptr also when the name is exported as
// something other than a function (a data object, whose address lies outside
// the code).
void* GetModuleFunction(ModuleHandle module, const char* name);
void FreeModule(ModuleHandle module);
// The loader's text for the last failure of this thread ("" when none).
std::string LastModuleError();
// 1 when the file at path passes the look LoadModule takes before loading it.
int IsLoadableModuleFile(const std::string& path);
