/*
 * Replaces the built-in Japanese captions with texts read from the message file. Texts are matched
 * by their order alone: RenameMenuPass walks the menu and takes the next text for each entry, then
 * ReadCommandBarPart reads on from where the walk stopped. Both share the stream in gMessageFile,
 * so the order of the calls in LoadMessageFile is part of the file's format. All lengths are
 * counted in UTF-8 characters, not bytes.
 */
#include "shell/message_file.h"

#include "definitions/file_helpers.h"
#include "definitions/settings.h"
#include "platform/window/menu.h"
#include "run/program_modes.h"

namespace {

// The built-in captions stay constant so that ResetMessageFileGlobals can restore them after a
// message file has changed the working copy.
constexpr std::array<const char*, COMMAND_BAR_CAPTION_COUNT> kCommandBarCaptions = {
    "メニュー", "初期(&R)", "最大(&F)", "ｽﾞｰﾑ(&Z)", "拡大(&W)", "縮小(&S)", "第１(&1)",
    "第２(&2)", "第３(&3)", "第４(&4)", "-15 (&5)", "+15 (&6)", "後ろ(&7)", " XZ (&8)",
    " YZ (&9)", " XY (&0)", "上側(&U)", "下側(&D)", "描画(&P)", "戻す(&C)", "保存(&B)"};

template <std::size_t N>
std::array<std::string, N> ToStrings(const std::array<const char*, N>& texts) {
  std::array<std::string, N> out;
  for (std::size_t i = 0; i < N; ++i) out[i] = texts[i];
  return out;
}

}  // namespace

std::array<std::string, COMMAND_BAR_CAPTION_COUNT> gCommandBarCaptions = ToStrings(kCommandBarCaptions);
MessageFileState gMessageFile;

namespace {

// Bytes after the first of a multi-byte character have the form 10xxxxxx. "第" is E7 AC AC: E7
// masks to C0 and starts the character, both AC mask to 80 and continue it.
bool IsUtf8Continuation(int byte) { return (byte & 0xC0) == 0x80; }

void StripLineEnd(std::string& text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
}

// The first count characters of UTF-8 text (all of it when shorter).
std::string FirstCharacters(const std::string& text, int count) {
  // After each round end stands on the start of a character, so the cut cannot split one: one
  // character of "第１" is three bytes.
  std::size_t end = 0;
  for (int n = 0; n < count && end < text.size(); ++n) {
    ++end;
    while (end < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[end]))) ++end;
  }
  return text.substr(0, end);
}

int CountCharacters(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if (!IsUtf8Continuation(c)) ++n;
  return n;
}

std::FILE* OpenMessageFile() {
  if (std::FILE* f = std::fopen(kMessageFileName, "r")) return f;
  std::string path;
  if (!JoinPath(gProgramDirectory, kMessageFileName, path)) return nullptr;
  return std::fopen(path.c_str(), "r");
}

// The label part of a command bar caption: everything before its "(&".
std::string CaptionAccelerator(const std::string& caption) {
  // Returns the tail from the last "(&" on, so "拡大(&W)" gives "(&W)"; a caption without one gives
  // an empty text.
  const std::size_t at = caption.rfind("(&");
  return at == std::string::npos ? std::string() : caption.substr(at);
}

// Visits the bar entry, then its items, then the items of a nested popup, in menu order.
// Separators take no text. Adding, removing or moving an entry shifts the texts of all that
// follow, so the message file has to change with it.
void RenameMenuPass(HMENU menu) {
  const int top = GetMenuItemCount(menu);
  for (int p = 0; p < top; ++p) {
    // Called before the test for a popup, so a bar entry without one still uses up its text.
    RenameMenuPopup(menu, p);
    HMENU sub = GetSubMenu(menu, p);
    if (sub == nullptr) continue;
    const int count = GetMenuItemCount(sub);
    for (int q = 0; q < count; ++q) {
      const UINT state = GetMenuState(sub, q, MF_BYPOSITION);
      if (state & MF_SEPARATOR) continue;
      if (HMENU nested = GetSubMenu(sub, q)) {
        RenameMenuPopup(sub, q);
        const int nestedCount = GetMenuItemCount(nested);
        for (int r = 0; r < nestedCount; ++r) {
          if (GetMenuState(nested, r, MF_BYPOSITION) & MF_SEPARATOR) continue;
          RenameMenuItem(menu, GetMenuItemID(nested, r));
        }
      } else {
        RenameMenuItem(menu, GetMenuItemID(sub, q));
      }
    }
  }
}

void ReadCommandBarPart() {
  std::string line;
  for (int slot = 0; slot < COMMAND_BAR_CAPTION_COUNT; ++slot) {
    if (!ReadMessageLine(line)) return;  // missing lines keep their captions
    if (slot == 0) {
      gCommandBarCaptions[0] = FirstCharacters(line, COMMAND_BAR_TITLE_MAX);
      continue;
    }
    std::string label = FirstCharacters(line, COMMAND_BAR_LABEL_LENGTH);
    // Pads short labels with blanks to four characters: "Fit" in slot 2 becomes "Fit (&F)".
    // FirstCharacters has already limited the label, so the difference cannot be negative.
    label.append(static_cast<std::size_t>(COMMAND_BAR_LABEL_LENGTH - CountCharacters(label)), ' ');
    // The letter comes from the present caption, not from the file, so a translation cannot change
    // a button's key.
    gCommandBarCaptions[slot] = label + CaptionAccelerator(gCommandBarCaptions[slot]);
  }
}

}  // namespace

int ReadMessagePiece(std::FILE* file, std::string& out) {
  out.clear();
  if (file == nullptr) return 0;
  int characters = 0;
  for (;;) {
    const int c = std::fgetc(file);
    if (c == EOF) break;
    // Only the first byte of a character is counted, and the line end counts as one. A line of 100
    // characters comes as 79, then 21 with its LF; a line of exactly 79 leaves the LF as a piece
    // of its own, which both line readers skip.
    if (!IsUtf8Continuation(c)) {
      // A new character beyond the limit begins the next piece.
      if (characters == MESSAGE_LINE_PIECE_MAX) {
        std::ungetc(c, file);
        break;
      }
      ++characters;
    }
    out.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return out.empty() ? 0 : 1;
}

// "[File]" gives "File", and "Open" after one or two blanks gives "Open"; a third blank stays in
// the text. When the result is 0, out is left untouched.
int ParseMessageItemLine(const std::string& line, std::string& out) {
  std::string text = line;
  StripLineEnd(text);
  if (line.empty()) return 0;
  if (line[0] == '[') {
    text.erase(0, 1);
    if (!text.empty() && text.back() == ']') text.pop_back();
  } else if (line[0] == ' ') {
    text.erase(0, text.compare(0, 2, "  ") == 0 ? 2 : 1);
  } else {
    return 0;
  }
  out = text;
  return 1;
}

int ReadMessageItem(std::string& out) {
  std::string piece;
  while (ReadMessagePiece(gMessageFile.file, piece)) {
    std::string text;
    if (ParseMessageItemLine(piece, text)) {
      gMessageFile.lastItemText = text;
      gMessageFile.itemTextRead = 1;
      break;
    }
  }
  // After the first text has been read the result stays 1, even at the end of the file, so entries
  // beyond the last text receive that text again.
  out = gMessageFile.lastItemText;
  return gMessageFile.itemTextRead;
}

int ReadMessageLine(std::string& out) {
  std::string piece;
  while (ReadMessagePiece(gMessageFile.file, piece)) {
    // piece[0] exists here, because ReadMessagePiece returns 0 for an empty piece.
    if (piece[0] == '#' || piece[0] == '\n' || piece[0] == '\r') continue;
    StripLineEnd(piece);
    out = piece;
    return 1;
  }
  out.clear();
  return 0;
}

void RenameMenuPopup(HMENU menu, int position) {
  std::string text;
  // The text is taken before the popup is looked up, so a missing one does not shift the texts
  // that follow.
  if (!ReadMessageItem(text)) return;
  HMENU sub = GetSubMenu(menu, position);
  if (sub == nullptr) return;
  const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // ModifyMenu replaces the entry's flags as a whole; without these bits a greyed popup would
  // become enabled.
  const UINT keep = state & (MF_GRAYED | MF_DISABLED);
  ModifyMenu(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP | keep,
             reinterpret_cast<uintptr_t>(sub), text);
}

void RenameMenuItem(HMENU menu, UINT id) {
  std::string text;
  if (!ReadMessageItem(text)) return;
  const UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
  if (state == kMenuNotFound) return;
  const UINT keep = state & (MF_GRAYED | MF_DISABLED);
  ModifyMenu(menu, id, MF_BYCOMMAND | MF_STRING | keep, id, text);
}

void LoadMessageFile(HMENU menu) {
  gMessageFile.file = OpenMessageFile();
  if (gMessageFile.file == nullptr) return;
  gLanguageEnglish = 1;
  // Forgets the text of an earlier load, which would otherwise be handed out if this file held no
  // menu text.
  gMessageFile.lastItemText.clear();
  gMessageFile.itemTextRead = 0;

  RenameMenuPass(menu);
  ReadCommandBarPart();
  UseEnglishToolParamLabels();

  std::fclose(gMessageFile.file);
  // ResetMessageFileGlobals closes a handle that is not null, so a closed one left here would be
  // closed twice.
  gMessageFile.file = nullptr;
}

void ResetMessageFileGlobals() {
  gCommandBarCaptions = ToStrings(kCommandBarCaptions);
  ResetToolParamLabels();
  if (gMessageFile.file != nullptr) std::fclose(gMessageFile.file);
  gMessageFile = MessageFileState{};
}
