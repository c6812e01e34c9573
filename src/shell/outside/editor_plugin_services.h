// The editor bridge's part in reading the settings: the editor-bridge plug-in
// is told [ExecEditor] EXEC_PROGRAM and EXEC_OPTION, and once it took the
// program the linked editor is the plug-in's.
#pragma once
#include <string>

// Called by the settings reader with the values just read; without the
// plug-in's entries nothing happens.
void PassEditorSettingsToPlugin(const std::string& program, const std::string& option);
