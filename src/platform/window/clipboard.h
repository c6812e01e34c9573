// The clipboard: text or a bitmap image.
#pragma once
#include <string>

#include "platform/canvas/gdi_objects.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;

BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// The clipboard takes the bitmap (the caller must not delete it); only while open.
BOOL SetClipboardBitmap(HBITMAP bitmap);
BOOL SetClipboardText(const std::string& text);
// What the clipboard holds: 0 none, CF_TEXT or CF_BITMAP.
UINT ClipboardFormat();
std::string ClipboardText();
const Image* ClipboardImage();
void ResetClipboard();
