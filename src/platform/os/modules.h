// Plug-in modules: loading a shared library by path and finding its entry points by
// name. A thin layer so the plug-in host never includes the loader's header.
#pragma once
#include <string>

using ModuleHandle = void*;

// The loaded module, or nullptr (LastModuleError() then says why). Every entry is
// resolved at load, so a module with missing dependencies fails here, not mid-run.
ModuleHandle LoadModule(const std::string& path);
// The address of the exported name, or nullptr when the module does not offer it.
void* GetModuleSymbol(ModuleHandle module, const char* name);
void FreeModule(ModuleHandle module);
// The loader's text for the last failure of this thread ("" when none).
std::string LastModuleError();
