// The clipboard and the cursor position on the desktop.
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>

#include "platform/qt/qt_services.h"

void QtClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void QtClipboardImage(const Image& image) {
  QImage shown(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
               QImage::Format_RGB32);
  QGuiApplication::clipboard()->setImage(shown.copy());  // the clipboard keeps its own pixels
}

void QtMoveCursor(int x, int y) {
  const double r = qApp->devicePixelRatio();
  QCursor::setPos(static_cast<int>(x / r), static_cast<int>(y / r));
}
