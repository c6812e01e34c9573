// Plug-in modules: loading a shared library by path and finding its entry points by
// name. A thin layer so the plug-in host never includes the loader's header.
#pragma once
#include <string>

using ModuleHandle = void*;

// Why a module file was not loaded, for the one who must mend it.
enum ModuleRefusal {
  MODULE_LOADED = 0,
  MODULE_MISSING,                // no such file (or the loader's search found none)
  MODULE_WRITABLE_BY_OTHERS,     // place: the file, or a folder above it
  MODULE_FOREIGN_OWNER,          // place (file or folder) belongs to owner
  MODULE_INCOMPLETE,             // not a whole shared object of this machine
  MODULE_CRASHED_IN_TRIAL,       // the trial load died of signal
  MODULE_HUNG_IN_TRIAL,          // the trial load did not end in MODULE_TRIAL_SECONDS
  MODULE_LOAD_FAILED,            // the loader refused it; detail says why
};
constexpr int MODULE_TRIAL_SECONDS = 10;

struct ModuleLoadReport {
  int refusal = MODULE_LOADED;
  std::string place;   // the file or folder the refusal is about
  bool placeIsFolder = false;
  long owner = -1;     // MODULE_FOREIGN_OWNER: the owner's user id
  int signal = 0;      // MODULE_CRASHED_IN_TRIAL
  std::string detail;  // MODULE_LOAD_FAILED: the loader's text
};

// The loaded module, or nullptr (LastModuleError() then says why, and report,
// when given, says it for a message). Every entry is resolved at load, so a
// module with missing dependencies fails here, not mid-run.
// A path that names a file is looked at before any of its code runs, as the
// module runs with all the rights of the user who starts the program:
//  - only a file that no one but its owner may write, owned by root or by the
//    user running the program, in folders (up to the root) of the same kind,
//    is used; a folder that others may write but not empty of others' files
//    (the sticky bit, as /tmp) does not let them replace it;
//  - only a shared object of this machine (its class, byte order and
//    processor) whose headers and loaded segments lie within the file;
//  - it is then loaded once in a child process, so that a damaged module the
//    loader faults or loops on ends the child, not the program; the child
//    runs its constructors there too.
// A bare name is looked for along the loader's own search path, unchecked:
// that names the system's libraries.
ModuleHandle LoadModule(const std::string& path, ModuleLoadReport* report = nullptr);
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
