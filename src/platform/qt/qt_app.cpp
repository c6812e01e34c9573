// Starting and stopping Qt: the application object, the check for a display, the
// numeric locale, the font with Japanese glyphs, the language of Qt's own dialogs,
// and the hooks that make the window layer's model show on the desktop.
#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/os/sound.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_menus.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_title_bar.h"
#include "platform/qt/qt_windows.h"
#include "platform/window/dialog.h"
#include "platform/window/window.h"
#include "platform/window/window_backend.h"

namespace {
QApplication* gApp = nullptr;
std::string gNoDisplayLine;
bool (*gLanguageQuery)() = nullptr;
QTranslator* gQtJapanese = nullptr;  // installed while Qt's own dialogs speak Japanese

bool DisplayNamed() {
  const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Qt ends the process when the display it was given cannot be opened; that one
// case is told in the program's own line, and Qt's chatter while starting is held back.
void StartupMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type != QtFatalMsg) return;
  std::fprintf(stderr, "%s\n", gNoDisplayLine.c_str());
  std::_Exit(1);
}

void InstallHooks() {
  WindowBackendHooks hooks;
  hooks.pumpEvents = QtPumpEvents;
  hooks.surfacePainted = QtSurfacePainted;
  hooks.cursorMoved = QtMoveCursor;
  hooks.trackPopupMenu = QtTrackPopupMenu;
  hooks.clipboardText = QtClipboardText;
  hooks.clipboardImage = QtClipboardImage;
  hooks.titleBarWidth = TitleBarPixels;
  SetWindowBackendHooks(hooks);
  SetMessageWaitHandler(QtWaitForEvents);
  SetMessageBoxHandler(QtMessageBox);
  SetModalDialogRunner(QtRunModalDialog);
  SetColorChooserHandler(QtChooseColor);
  SetPrinterBackend(QtPrinterBackend());
  SoundPlayer player;
  player.playImage = QtPlaySoundImage;
  player.playAlias = QtPlaySoundAlias;
  SetSoundPlayer(player);
}

// The model's screen is the desktop the windows can take, all screens together,
// in pixels: the view's back buffer is made as large, once, when the main window is.
void TakeScreenSize() {
  QRect desktop;
  qreal ratio = 1;
  for (const QScreen* screen : QGuiApplication::screens()) {
    desktop |= screen->geometry();
    ratio = std::max(ratio, screen->devicePixelRatio());
  }
  if (desktop.isEmpty()) return;
  auto pixels = [ratio](int side) { return std::min(WINDOW_SIDE_MAX, static_cast<int>(std::ceil(side * ratio))); };
  SetScreenSize(pixels(desktop.width()), pixels(desktop.height()));
}

void UseJapaneseCapableFont() {
  QFont font = QApplication::font();
  QStringList families{font.family(), "IPAGothic", "IPAPGothic"};
  font.setFamilies(families);
  QApplication::setFont(font);
}
}  // namespace

void SetQtLanguageQuery(bool (*english)()) { gLanguageQuery = english; }

void QtUseInterfaceLanguage() {
  if (!gApp) return;
  const bool japanese = !(gLanguageQuery && gLanguageQuery());
  if (japanese == (gQtJapanese != nullptr)) return;
  if (!japanese) {
    QCoreApplication::removeTranslator(gQtJapanese);
    delete gQtJapanese;
    gQtJapanese = nullptr;
  } else {
    // Without the translations installed Qt's dialogs stay English, as before.
    auto* translator = new QTranslator;
    if (!translator->load("qt_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
      delete translator;
      return;
    }
    gQtJapanese = translator;
  }
  // Qt posts the change of language to every window, and a window passes it on
  // to its children: delivered only once the dialog asked for is up, it would
  // put Qt's own texts back over the ones the caller set on that dialog (the
  // first file dialog of a session showed "Open" for "これを振る").
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

bool StartQtBackend(const std::string& noDisplayLine) {
  if (gApp) {
    InstallHooks();  // a reset of the window layer dropped the wait handler
    TakeScreenSize();  // and the screen's size
    return true;
  }
  gNoDisplayLine = noDisplayLine;
  if (!DisplayNamed()) {
    std::fprintf(stderr, "%s\n", noDisplayLine.c_str());
    return false;
  }
  // Qt sees no option of ours: it would take some of them for its own.
  static int argc = 1;
  static char name[] = "veskal";
  static char* argv[] = {name, nullptr};
  QtMessageHandler previous = qInstallMessageHandler(StartupMessages);
  gApp = new QApplication(argc, argv);
  qInstallMessageHandler(previous);
  // Qt took the user's locale; the program reads and writes numbers in C's.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setQuitOnLastWindowClosed(false);
  UseJapaneseCapableFont();
  InstallHooks();
  TakeScreenSize();
  return true;
}

void StopQtBackend() {
  if (!gApp) return;
  SetWindowBackendHooks(WindowBackendHooks{});
  SetMessageWaitHandler(nullptr);
  SetMessageBoxHandler(nullptr);
  SetModalDialogRunner(nullptr);
  SetColorChooserHandler(nullptr);
  SetPrinterBackend(PrinterBackend{});
  SetSoundPlayer(SoundPlayer{});
  QtStopSounds();
  if (gQtJapanese) QCoreApplication::removeTranslator(gQtJapanese);
  delete gQtJapanese;
  gQtJapanese = nullptr;
  DeleteQtWindows();
  StopQtEventLoop();
  delete gApp;
  gApp = nullptr;
}

bool QtBackendRunning() { return gApp != nullptr; }
