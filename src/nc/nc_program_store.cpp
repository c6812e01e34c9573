// The in-memory program store.
#include "nc/nc_program_store.h"

void FreeNcFileIndex() {}
