// The tool a reader plug-in defines for the NC file it reads.
#pragma once

// Opens the active reader plug-in's source and takes the tool it defines.
void ApplyReaderPluginTool();
