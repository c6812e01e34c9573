/*
 * Holds one clipboard within the process, its format telling whether text or an image can be read,
 * and hands new content to the backend's hooks where set. Setting and emptying need it open;
 * reading does not.
 */
#include "platform/window/clipboard.h"

#include "platform/window/window_backend.h"

namespace {
struct ClipboardState {
  bool open = false;
  UINT format = 0;
  std::string text;
  Image image;
};
ClipboardState& Clip() {
  static ClipboardState clip;
  return clip;
}
}  // namespace

BOOL OpenClipboard(HWND) {
  if (Clip().open) return 0;
  Clip().open = true;
  return 1;
}

BOOL CloseClipboard() {
  if (!Clip().open) return 0;
  Clip().open = false;
  return 1;
}

BOOL EmptyClipboard() {
  if (!Clip().open) return 0;
  Clip().format = 0;
  Clip().text.clear();
  Clip().image = Image{};
  return 1;
}

BOOL SetClipboardBitmap(HBITMAP bitmap) {
  Image* image = BitmapImage(bitmap);
  // A refused bitmap is not deleted here, so it stays with the caller.
  if (!Clip().open || !image) return 0;
  Clip().image = *image;
  Clip().format = CF_BITMAP;
  if (WindowBackend().clipboardImage) WindowBackend().clipboardImage(Clip().image);
  DeleteObject(bitmap);  // ownership passed to the clipboard
  return 1;
}

BOOL SetClipboardText(const std::string& text) {
  if (!Clip().open) return 0;
  Clip().text = text;
  Clip().format = CF_TEXT;
  if (WindowBackend().clipboardText) WindowBackend().clipboardText(text);
  return 1;
}

UINT ClipboardFormat() { return Clip().format; }
std::string ClipboardText() { return Clip().format == CF_TEXT ? Clip().text : std::string(); }
// Points into the shared state, so a later SetClipboardBitmap, EmptyClipboard or ResetClipboard
// changes the image under a caller who kept it.
const Image* ClipboardImage() { return Clip().format == CF_BITMAP ? &Clip().image : nullptr; }
void ResetClipboard() { Clip() = ClipboardState{}; }
