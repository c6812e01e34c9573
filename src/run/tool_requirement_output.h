// The per-tool line of the requirement result file: what the current tool
// would need (projection length, length under the neck and taper, flute
// length, tip width or centre height) gathered under the OUTPUT check modes.
#pragma once
#include <string>

#include "platform/os/replacement_file.h"

// The requirement result file of a run: a new version that replaces the file
// when the run closes it, and leaves the old one when the run never gets there.
extern ReplacementFile gRequirementFile;
// The current tool cut since its last line (the run sets it, the line clears it).
extern int gToolUsedSinceLine;

// Appends the current tool's line to the open requirement file and starts the
// next tool from scratch (the seven maxima 0, the tool-used mark cleared).
// Nothing unless a check is OUTPUT, the run mode cuts and the tool was used
// since the last line. stoppedByOperator: the operator ended the run; endCode:
// the run's end code (7 overload, above 100 NC errors, other positive codes
// interference and cutting stops).
void WriteToolRequirementLine(int stoppedByOperator, int endCode);

// The text of that line (newline included) in the language of gLanguageEnglish.
void FormatToolRequirementLine(int stoppedByOperator, int endCode, std::string& out);
