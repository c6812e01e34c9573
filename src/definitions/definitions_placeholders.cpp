// Stand-ins for definition services that are declared but not built yet.
#include "definitions/reader_plugin_tool.h"

void ApplyReaderPluginTool() {}
