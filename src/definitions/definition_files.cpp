// The watched definition files and the stamping of their last-write times.
#include "definitions/definition_files.h"

DefinitionFile gDefinitionFiles[DEF_FILE_COUNT];
int gDefinitionWatchGuard = 0;

void ResetDefinitionFileGlobals() {
  for (DefinitionFile& f : gDefinitionFiles) f = DefinitionFile{};
  gDefinitionWatchGuard = 0;
}
