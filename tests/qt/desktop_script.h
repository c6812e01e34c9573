// The real main window on the example job, driven by a script: each test adds
// steps, polled by a Qt timer inside the program's own message loop (or inside a
// run's pumping), that act on the widgets and check what the program made of it,
// then closes the window, so every test also ends through the normal shut-down.
#pragma once
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "definitions/color_table.h"
#include "definitions/info_panel_layout.h"
#include "desktop_start.h"
#include "platform/canvas/gdi_objects.h"
#include "platform/qt/qt_windows.h"
#include "platform/window/window.h"
#include "shell/shell_test_support.h"
#include "view/paint_cycle.h"

// Paint events reaching a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// How far a pixel is from the background colour, summed over the channels.
inline int DistanceFromBackground(QRgb p) {
  const int bg = gColors[COLOR_BACKGROUND];  // 0x00BBGGRR
  return std::abs(qRed(p) - (bg & 0xFF)) + std::abs(qGreen(p) - ((bg >> 8) & 0xFF)) +
         std::abs(qBlue(p) - ((bg >> 16) & 0xFF));
}

class DesktopTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    for (const auto& entry : std::filesystem::directory_iterator(VESKAL_EXAMPLES_DIR))
      std::filesystem::copy(entry.path(), dir_);
    gDesktopStarter = [] { return StartDesktop(false); };
    ASSERT_TRUE(StartDesktop(false));  // the script's timers need Qt before WinMain starts
  }
  void TearDown() override {
    for (QPointer<QTimer>& poll : polls_) delete poll.data();
    gDesktopStarter = nullptr;
    ShellTest::TearDown();
  }

  using Step = std::function<bool()>;  // true when the step is done
  void Then(const char* name, Step step) { steps_.push_back({name, std::move(step)}); }

  // Runs the program with the script on the example job (and the command line's
  // further options); answers WinMain's code.
  int RunProgram(const std::string& options = "") {
    QTimer timer;
    size_t next = 0;
    bool busy = false;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (busy) return;
      busy = true;
      if (next < steps_.size() && steps_[next].second()) {
        ++next;
        clock.restart();
      }
      if (next < steps_.size() && clock.elapsed() > 60000) {
        ADD_FAILURE() << "step did not finish: " << steps_[next].first;
        next = steps_.size();
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();  // never leave the program waiting
        if (Top()) Top()->close();
      }
      busy = false;
    });
    timer.start(20);
    const std::string commandLine = "-I veskal.ini -D(80,60,0,0,0,-20) " + options + (options.empty() ? "" : " ") + "pocket.nc";
    const int code = WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
    EXPECT_EQ(next, steps_.size()) << "the program ended before its script";
    return code;
  }

  void ThenWindowShownAndPainted() {
    Then("window shown and painted", [this] {
      QtTopLevel* top = Top();
      if (!top || !top->isVisible() || !gCanvas.backDc) return false;
      if (!counter_) {
        counter_ = std::make_unique<PaintCounter>();
        top->canvas->installEventFilter(counter_.get());
        top->canvas->update();
      }
      return counter_->paints > 0;
    });
    Settle();
  }
  // Lets the queue drain and the screen catch up.
  void Settle(int ms = 300) {
    auto until = std::make_shared<qint64>(-1);
    Then("settle", [until, ms] {
      if (*until < 0) *until = QDateTime::currentMSecsSinceEpoch() + ms;
      return QDateTime::currentMSecsSinceEpoch() >= *until && QueuedMessageCount() == 0;
    });
  }
  void ThenClose() {
    Then("close", [this] {
      Top()->close();
      return true;
    });
  }

  static QtTopLevel* Top() { return QtWindowOf(gMainWindow); }
  static QAction* FindAction(const QList<QAction*>& actions, UINT id) {
    for (QAction* a : actions) {
      if (a->menu())
        if (QAction* inner = FindAction(a->menu()->actions(), id)) return inner;
      if (!a->menu() && a->data().toUInt() == id) return a;
    }
    return nullptr;
  }
  static QAction* MenuAction(UINT id) { return Top() && Top()->menuBar ? FindAction(Top()->menuBar->actions(), id) : nullptr; }

  // The client area as the screen shows it.
  static QImage GrabClient() {
    QtCanvas* c = Top()->canvas;
    const QPoint at = c->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), c->width(), c->height()).toImage()
        .convertToFormat(QImage::Format_RGB32);
  }
  // The panel cell that names the NC program, as the screen shows it.
  static QImage GrabCell() {
    const PanelRect& r = gInfoPanel.ncText;
    return GrabClient().copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  static uint32_t SurfacePixel(int x, int y) {
    const Image* s = WindowSurface(gMainWindow);
    return s->pixels[static_cast<size_t>(y) * s->width + x];
  }
  static uint64_t SurfaceHash() {
    const Image* s = WindowSurface(gMainWindow);
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : s->pixels) h = (h ^ p) * 1099511628211ull;
    return h;
  }

  // Answers the next modal Qt widget that answer accepts, again at each poll
  // until it has gone (a file dialog may not take its answer while it still reads
  // its folder). A widget that has gone may have been deleted: the poll ends then
  // too, so it never answers a later dialog; polls still waiting end with the test.
  void AnswerModal(std::function<bool(QWidget*)> answer) {
    auto* poll = new QTimer;
    polls_.emplace_back(poll);
    auto answered = std::make_shared<QPointer<QWidget>>();
    auto hasAnswered = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, [poll, answer, answered, hasAnswered] {
      QWidget* modal = QApplication::activeModalWidget();
      if (*hasAnswered && (answered->isNull() || modal != answered->data() || !modal->isVisible())) {
        poll->stop();
        poll->deleteLater();
        return;
      }
      if (modal && modal->isVisible() && answer(modal)) {
        *answered = modal;
        *hasAnswered = true;
      }
    });
    poll->start(50);
  }

  std::vector<std::pair<const char*, Step>> steps_;
  std::unique_ptr<PaintCounter> counter_;
  std::vector<QPointer<QTimer>> polls_;
};
