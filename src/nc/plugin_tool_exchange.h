// Asking the plug-ins for a tool: the NC-communication plug-in reads tool data
// out of the NC program (per line or once per file) and the reader plug-in
// delivers the tool of the program it reads. A delivered tool goes into pot 0
// of the tool table, is marked temporary and becomes the current tool.
#pragma once

// Asks the line entries about the current NC line (gNcReader.lineText). An
// entry that answered 2 is not asked again until the interpreter is reset.
void ApplyPluginToolForLine();
// Asks the whole-file entries about gNcFilePath; a delivered tool also sets
// fileToolDefined of gNcComToolState.
void ApplyPluginToolForFile();
// Opens the active reader plug-in's source for gNcFilePath, takes its tool into
// pot 0 and its start point as the run's first G92 point.
void ApplyReaderPluginTool();
