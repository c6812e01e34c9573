// Keys arrive from Qt as layout characters; the program knows keyboard keys. A
// shifted character is taken back to the key that carries it on the common
// layouts, and the keypad keeps its own codes.
#include "platform/qt/qt_input.h"

#include <QImage>
#include <QKeyEvent>
#include <QPixmap>

#include "platform/window/cursor.h"
#include "platform/window/key_state.h"
#include "platform/window/messages.h"

namespace {
constexpr int VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
              VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD,
              VK_OEM_7 = 0xDE;

int KeypadKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period:
    case Qt::Key_Comma: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    case Qt::Key_Enter: return VK_RETURN;
    default: return 0;
  }
}

int NamedKey(int key) {
  switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return VK_MENU;
    case Qt::Key_Space: return VK_SPACE;
    default: return 0;
  }
}

// The key of a punctuation character, shifted or not (US and Japanese layouts
// agree on the keys the program's accelerators use). "@" is the key of the
// Japanese layout that carries it unshifted, whichever layout typed it (Shift + 2
// on a US one): the program answers the character, not the key that made it.
int PunctuationKey(int key) {
  switch (key) {
    case Qt::Key_Exclam: return '1';
    case Qt::Key_At: return VK_OEM_3;
    case Qt::Key_NumberSign: return '3';
    case Qt::Key_Dollar: return '4';
    case Qt::Key_Percent: return '5';
    case Qt::Key_AsciiCircum: return '6';
    case Qt::Key_Ampersand: return '7';
    case Qt::Key_Asterisk: return '8';
    case Qt::Key_ParenLeft: return '9';
    case Qt::Key_ParenRight: return '0';
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:  // Shift + "@" on the Japanese layout
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
  }
}
}  // namespace

int VirtualKeyOf(const QKeyEvent* event) {
  const int key = event->key();
  if (event->modifiers() & Qt::KeypadModifier)
    if (int vk = KeypadKey(key)) return vk;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
  if (int vk = NamedKey(key)) return vk;
  return PunctuationKey(key);
}

WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

namespace {
void Note(int vk, bool down) {
  if (((GetKeyState(vk) & 0x8000) != 0) != down) SetKeyDown(vk, down);
}
}  // namespace

void NoteMouseButtons(Qt::MouseButtons buttons) {
  Note(VK_LBUTTON, buttons & Qt::LeftButton);
  Note(VK_RBUTTON, buttons & Qt::RightButton);
  Note(0x04, buttons & Qt::MiddleButton);  // VK_MBUTTON
}

void NoteModifierKeys(Qt::KeyboardModifiers modifiers) {
  auto note = Note;
  note(VK_SHIFT, modifiers & Qt::ShiftModifier);
  note(VK_CONTROL, modifiers & Qt::ControlModifier);
  note(VK_MENU, modifiers & Qt::AltModifier);
}

namespace {
// A registered picture as an image: black ink, white rim, the rest transparent.
QCursor PictureCursor(const CursorPicture& picture) {
  QImage image(32, 32, QImage::Format_ARGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t bit = 1u << (31 - x);
      const bool ink = picture.ink[static_cast<size_t>(y)] & bit, shape = picture.shape[static_cast<size_t>(y)] & bit;
      image.setPixel(x, y, ink ? 0xFF000000u : shape ? 0xFFFFFFFFu : 0x00000000u);
    }
  return QCursor(QPixmap::fromImage(image), picture.hotX, picture.hotY);
}
}  // namespace

// The program's own cursors show their pictures; the system ones are the
// desktop's cursors of the same purpose, and anything else the pick cross.
QCursor QtCursorOf(HCURSOR cursor) {
  const int id = CursorId(cursor);
  if (const CursorPicture* picture = FindCursorPicture(id)) return PictureCursor(*picture);
  switch (id) {
    case 0:  // nothing set yet
    case IDC_ARROW: return QCursor(Qt::ArrowCursor);
    case IDC_IBEAM: return QCursor(Qt::IBeamCursor);
    case IDC_WAIT: return QCursor(Qt::WaitCursor);
    case IDC_CROSS: return QCursor(Qt::CrossCursor);
    case IDC_SIZEALL: return QCursor(Qt::SizeAllCursor);
    default: return QCursor(Qt::CrossCursor);
  }
}
