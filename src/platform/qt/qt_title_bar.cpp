#include "platform/qt/qt_title_bar.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>

int TitleBarWidth(const QString& title, const QWidget* window) {
  if (title.isEmpty()) return 0;
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  // The desktop's own face first, as the window manager draws in it (its alias
  // "Sans Serif" would be passed over in a list of families, leaving a narrower
  // Japanese face to measure the Latin letters); the application's families
  // after it hold the Japanese glyphs.
  font.setFamilies(QStringList{QFontInfo(font).family()} + QApplication::font().families());
  font.setPointSizeF(std::max(font.pointSizeF(), QApplication::font().pointSizeF()));
  font.setBold(true);
  const QFontMetrics m(font);
  const int text = std::max(m.horizontalAdvance(title), m.boundingRect(title).width());
  const int button = m.height() + 4;
  const int width = text + 4 * button + 2 * 8;
  const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  const int most = screen ? screen->availableGeometry().width() : 1024;
  return std::min(width, most);
}

int TitleBarPixels(const std::string& title) {
  const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  return static_cast<int>(TitleBarWidth(QString::fromStdString(title)) * ratio + 0.5);
}
