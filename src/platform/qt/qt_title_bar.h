// The room a window's title needs. The window manager draws the title bar in a
// font and with buttons of its own, which the program cannot ask for: the title
// is measured in the bold title font, with room for an icon and three buttons.
#pragma once
#include <QString>
#include <string>

class QWidget;

// The least width, in logical pixels, at which a window shows the whole title;
// at most the width of the screen's free area.
int TitleBarWidth(const QString& title, const QWidget* window = nullptr);
// The same in the window layer's pixels, for its hook.
int TitleBarPixels(const std::string& title);
