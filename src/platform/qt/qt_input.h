// Qt's input as our model's: virtual-key codes, mouse key flags and cursors.
#pragma once
#include <QCursor>

#include "platform/window/window_types.h"

class QKeyEvent;
class QMouseEvent;
class QInputEvent;

int VirtualKeyOf(const QKeyEvent* event);  // 0 for a key the program has no code for
WPARAM MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The Shift, Control and Alt entries of the key table as the event says.
void NoteModifierKeys(Qt::KeyboardModifiers modifiers);
// The mouse buttons' entries of the key table.
void NoteMouseButtons(Qt::MouseButtons buttons);
QCursor QtCursorOf(HCURSOR cursor);
