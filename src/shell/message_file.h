// The message file "veskal.mes": English texts for the main menu, the command
// bar's captions and the tool display's labels. Its presence switches the
// interface to English for the rest of the program.
#pragma once
#include <array>
#include <cstdio>
#include <string>

#include "platform/window/window_types.h"
#include "view/tool_param_labels.h"

constexpr const char* kMessageFileName = "veskal.mes";
constexpr int MESSAGE_LINE_PIECE_MAX = 79;   // characters taken per read; a longer line comes in pieces
constexpr int COMMAND_BAR_CAPTION_COUNT = 21;
constexpr int COMMAND_BAR_TITLE_MAX = 8;     // characters
constexpr int COMMAND_BAR_LABEL_LENGTH = 4;  // characters of a button label

// Slot 0 the command bar's title, 1..20 the button captions: a label of four
// characters (two full-width ones in Japanese) and "(&K)" with the button's letter.
extern std::array<std::string, COMMAND_BAR_CAPTION_COUNT> gCommandBarCaptions;
// The labels of the tool display's data text, four characters (or two full-width).
// The tool data labels it renames are gToolParamLabels of view/tool_param_labels.h.

// The message file while it is read; the last menu text read.
struct MessageFileState {
  std::FILE* file = nullptr;
  std::string lastItemText;
  int itemTextRead = 0;
};
extern MessageFileState gMessageFile;

// Opens "veskal.mes" in the current folder, else in gProgramDirectory; when one
// opens, sets gLanguageEnglish and renames the menu, the command bar captions
// and the tool labels. Without the file nothing changes.
void LoadMessageFile(HMENU menu);

// One piece of a line (at most MESSAGE_LINE_PIECE_MAX characters) with its line
// end, if the piece reached it. 0 at the end of the file.
int ReadMessagePiece(std::FILE* file, std::string& out);
// The next line of the command bar part: the first that does not begin with
// "#", LF or CR; its text without the line end. 0 at the end of the file.
int ReadMessageLine(std::string& out);
// The next text of the menu part: from a line beginning with "[" (up to a
// closing "]") or with one or two blanks; other lines are skipped. At the end
// of the file the last text read comes again. 0 when no text was ever read.
int ReadMessageItem(std::string& out);
// Rename the popup at position of menu, or the item with the command id (found
// through the whole menu), to the next menu text; a greyed or disabled entry
// stays so.
void RenameMenuPopup(HMENU menu, int position);
void RenameMenuItem(HMENU menu, UINT id);

// The menu text of a "[" or blank line (its line end taken off first); 0 for
// a line that names nothing.
int ParseMessageItemLine(const std::string& line, std::string& out);

void ResetMessageFileGlobals();
