// The command line: what it names and asks for. ParseCommandLine only fills the
// variables of shell/startup/command_line_requests.h; the actions it asks for are
// replayed once the main window exists (shell/startup/startup_actions.h).
#pragma once
#include <string>
#include <vector>

#include "shell/startup/startup_actions.h"

// The program's arguments as one command-line text: words joined by a blank,
// a word holding a blank or a TAB (and no double quote) put in double quotes.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// Reads the command-line text: options begin with "-", anything else is a bare
// file name classified by its suffix. Sets gIniFileName to "veskal.ini" first.
// Values it refuses are kept in gCommandLineRefusals for the replay to tell.
void ParseCommandLine(const std::string& commandLine);

// One stock, basic-model or merge file name at *cursor (blanks skipped, a
// quoted name without its quotes); ".DMF" is appended unless the name ends in
// ".DMF", ".STL" or a loader plug-in's suffix. Leaves *cursor behind the name.
// 0 when there is no name or it is longer than COMMAND_LINE_PATH_MAX
// (destination unchanged), else 1.
int ReadFileNameToken(const std::string& text, std::size_t* cursor, std::string& destination);
