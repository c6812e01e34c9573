// The watched definition files and the stamping of their last-write times.
#include "definitions/definition_files.h"

#include "platform/os/file_system.h"

DefinitionFile gDefinitionFiles[DEF_FILE_COUNT];
int gDefinitionWatchGuard = 0;

void ResetDefinitionFileGlobals() {
  for (DefinitionFile& f : gDefinitionFiles) f = DefinitionFile{};
  gDefinitionWatchGuard = 0;
}

int ReadDefinitionFileTime(const std::string& path, uint64_t* time) {
  FileTime t = 0;
  // An empty path counts as a failure without asking the system, so an entry with no file gets
  // time 0.
  if (path.empty() || !GetLastWriteTime(path, t)) {
    *time = 0;
    return 0;
  }
  *time = static_cast<uint64_t>(t);
  return 1;
}

// The result can be ignored: a failed read has already put 0 in lastWrite, so no older stamp
// survives.
void StampDefinitionFile(DefinitionFile& entry) { ReadDefinitionFileTime(entry.path, &entry.lastWrite); }
