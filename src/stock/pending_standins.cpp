// Definitions the stock units link against until their owners' units land on
// main (the settings records, the current pot). Remove this file then.
#include "definitions/settings.h"
#include "definitions/tool_table.h"

DmfDataSettings gDmfDataSettings;
DefineSettings gDefineSettings;
int gCurrentToolNo = 0;
