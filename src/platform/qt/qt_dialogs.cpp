// Modal dialogs on the desktop: a QDialog built from the dialog's template and its
// control windows, at the template's positions in dialog units of the dialog font;
// a text longer than its control takes the free room beside it, and the dialog is
// widened (in its proportions) where that is not enough.
// What the user does goes to the procedure as the same steps a headless script
// takes (RunDialogStep), so it hears exactly the messages it hears in the tests;
// after each step the widgets show the model's controls again.
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/canvas/gdi_objects.h"
#include "platform/qt/qt_dialog_layout.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_full_width_text.h"
#include "platform/qt/qt_input.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_title_bar.h"
#include "platform/qt/qt_windows.h"
#include "platform/window/color_chooser.h"
#include "platform/window/dialog.h"
#include "platform/window/key_state.h"
#include "platform/window/messages.h"

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

// One control of the template and the widget that shows it.
struct ShownControl {
  HWND hwnd;
  const ControlItem* control;  // its entry in the template
  QWidget* widget;
  QRect place;  // where the template puts it
};
}  // namespace

// The widgets of a dialog's controls on a host widget. What the user does to them
// becomes a step handed to act; Refresh shows the model's controls again.
class QtDialogControls : public QObject {
 public:
  using Act = std::function<void(const DialogStep&)>;
  using Place = std::function<QRect(const ControlItem&, HWND)>;
  QtDialogControls(HWND dialog, QWidget* host, const Place& place, int width, Act act, bool routeKeys)
      : QObject(host), dialog_(dialog), act_(std::move(act)), routeKeys_(routeKeys) {
    const std::vector<ControlItem>& items = dialog->dialogTemplate->controls;
    const std::vector<HWND> windows = TemplateControlWindows(dialog);
    for (size_t k = 0; k < items.size(); ++k)
      if (windows[k]) Add(items[k], windows[k], host);
    GiveLabelsTheirBuddies();
    LayOut(place, width);
  }
  // Puts every widget where place says, on a host that wide; a spinner goes against
  // the edit field it follows, at the field's height, as a spinner belongs to its
  // field; a text wider than its control takes the free room beside it.
  void LayOut(const Place& place, int width) {
    place_ = place;
    width_ = width;
    for (ShownControl& c : controls_) c.place = place(*c.control, c.hwnd);
    for (size_t k = 0; k < controls_.size(); ++k) {
      ShownControl& c = controls_[k];
      if (c.control->kind == CONTROL_SPIN && k > 0 && controls_[k - 1].control->kind == CONTROL_EDIT) {
        const QRect field = controls_[k - 1].place;
        const int gap = c.place.left() - field.right() - 1;
        if (gap >= 0 && gap <= c.place.width() && c.place.top() < field.bottom() && field.top() < c.place.bottom())
          c.place = QRect(field.right() + 1, field.top(), c.place.width(), field.height());
      }
      c.widget->setGeometry(c.place);
      if (c.control->kind == CONTROL_SPIN) {
        const QList<QToolButton*> arrows = c.widget->findChildren<QToolButton*>();
        const int h = c.place.height();
        if (arrows.size() == 2) {
          arrows[0]->setGeometry(0, 0, c.place.width(), h / 2);
          arrows[1]->setGeometry(0, h / 2, c.place.width(), h - h / 2);
        }
      }
    }
    for (ShownControl& c : controls_) {
      if (qobject_cast<QTabBar*>(c.widget)) Show(c);  // a tab bar keeps to its row
      Grow(c);
    }
  }
  // The host's width changed: the same places, worked out for the new width.
  void LayOutAgain(int width) {
    if (!place_ || width == width_) return;
    LayOut(place_, width);
    if (fitting_) FitTexts();
  }
  // How much wider the dialog must be for every control to show its whole text.
  double Widening() const {
    double widen = 1;
    for (const ShownControl& c : controls_) {
      const int needed = NeededWidth(c.widget);
      if (needed > 0) widen = std::max(widen, static_cast<double>(needed) / std::max(1, Room(c)));
    }
    return widen;
  }
  // A text that still does not fit its room (a dialog at its model's own size, or
  // as wide as the screen) is set a little smaller, down to 7 points.
  void FitTexts() {
    fitting_ = true;
    for (ShownControl& c : controls_) FitText(c);
  }
  void Refresh() {
    if (!IsWindow(dialog_)) return;
    for (ShownControl& c : controls_) Show(c);
    // The keyboard focus follows the model's when the model moved it.
    HWND focus = GetFocus();
    if (focus == shownFocus_) return;
    shownFocus_ = focus;
    for (ShownControl& c : controls_)
      if (c.hwnd == focus && c.widget->isVisible()) c.widget->setFocus(Qt::TabFocusReason);
  }

 private:
  // Labels, check boxes and radio buttons draw nothing beyond their text, so their
  // text may take the free room to their right; other controls keep their width.
  static bool MayGrow(const ShownControl& c) {
    const int kind = c.control->kind;
    return (kind == CONTROL_STATIC && !c.widget->autoFillBackground()) || kind == CONTROL_CHECKBOX ||
           kind == CONTROL_RADIO;
  }
  // The room a control has for its text: its width, or for one that may grow, up to
  // the next control (or group) on its row, the frame of the group it is in, or the edge.
  int Room(const ShownControl& c) const {
    const QRect& at = c.place;
    if (c.control->kind == CONTROL_GROUPBOX || c.control->kind == CONTROL_TAB) return at.width();
    const bool grows = MayGrow(c);
    int right = grows ? width_ - kEdge : at.right() + 1;
    for (const ShownControl& other : controls_) {
      const QRect& o = other.place;
      if (&other == &c || other.control->kind == CONTROL_TAB || o.top() > at.bottom() || at.top() > o.bottom()) continue;
      if (other.control->kind == CONTROL_GROUPBOX && o.contains(at.center())) {
        if (grows) right = std::min(right, o.right() + 1 - kEdge);
      } else if (o.left() > at.left() && (grows || other.control->kind != CONTROL_GROUPBOX)) {
        right = std::min(right, o.left() - (grows && o.left() > at.right() ? kGap : 0));
      }
    }
    return right - at.left();
  }
  void Grow(ShownControl& c) {
    if (!MayGrow(c)) return;
    const int needed = NeededWidth(c.widget);
    if (needed <= c.place.width()) return;
    c.place.setWidth(std::max(c.place.width(), std::min(needed, Room(c))));
    c.widget->setGeometry(c.place);
  }
  void FitText(ShownControl& c) {
    QFont font = c.widget->parentWidget()->font();
    c.widget->setFont(font);
    Grow(c);
    const int room = Room(c);
    for (double size = font.pointSizeF(); NeededWidth(c.widget) > room && size > 7;) {
      size = std::max(7.0, size - 0.5);
      font.setPointSizeF(size);
      c.widget->setFont(font);
    }
  }

  // A label's "&" letter belongs to the control after it (a label without one
  // would show the "&" itself).
  void GiveLabelsTheirBuddies() {
    for (size_t k = 0; k < controls_.size(); ++k) {
      auto* label = qobject_cast<QLabel*>(controls_[k].widget);
      if (!label) continue;
      for (size_t next = k + 1; next < controls_.size(); ++next) {
        const int kind = controls_[next].control->kind;
        if (kind == CONTROL_EDIT || kind == CONTROL_BUTTON || kind == CONTROL_CHECKBOX || kind == CONTROL_RADIO) {
          label->setBuddy(controls_[next].widget);
          break;
        }
      }
    }
  }

  void Add(const ControlItem& c, HWND hwnd, QWidget* host) {
    QWidget* w = nullptr;
    const int id = c.id;
    switch (c.kind) {
      case CONTROL_EDIT: {
        auto* e = new QLineEdit(host);
        if (c.alignRight) e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(e, &QLineEdit::textEdited, this, [this, id](const QString& s) { act_(DialogType(id, s.toStdString())); });
        w = e;
        break;
      }
      case CONTROL_BUTTON: {
        auto* b = new QPushButton(host);
        // A focused button shows as the default one (Enter presses it), the
        // template's default again once the focus leaves the buttons; without a
        // default in the template none shows as one (Enter answers OK).
        const std::vector<ControlItem>& all = dialog_->dialogTemplate->controls;
        b->setAutoDefault(std::any_of(all.begin(), all.end(), [](const ControlItem& s) { return s.defaultButton; }));
        b->setDefault(c.defaultButton);
        connect(b, &QPushButton::clicked, this, [this, id] { act_(DialogClick(id)); });
        w = b;
        break;
      }
      case CONTROL_CHECKBOX: {
        auto* b = new QCheckBox(host);
        connect(b, &QCheckBox::clicked, this, [this, id] { act_(DialogClick(id)); });
        w = b;
        break;
      }
      case CONTROL_RADIO: {
        auto* b = new QRadioButton(host);
        b->setAutoExclusive(false);  // the model checks the group
        connect(b, &QRadioButton::clicked, this, [this, id] { act_(DialogClick(id)); });
        w = b;
        break;
      }
      case CONTROL_GROUPBOX: w = new GroupFrame(host); break;
      case CONTROL_TAB: {
        auto* tabs = new QTabBar(host);
        connect(tabs, &QTabBar::currentChanged, this, [this, id](int index) { act_(DialogSelectTab(id, index)); });
        w = tabs;
        break;
      }
      case CONTROL_SPIN: {
        auto* box = new QWidget(host);
        auto* up = new QToolButton(box);
        auto* down = new QToolButton(box);
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        connect(up, &QToolButton::clicked, this, [this, id] { act_(DialogSpin(id, 1)); });
        connect(down, &QToolButton::clicked, this, [this, id] { act_(DialogSpin(id, -1)); });
        w = box;
        break;
      }
      case CONTROL_PROGRESS: {
        // The bar only: the percentage is the dialog's own text beside it.
        auto* bar = new QProgressBar(host);
        bar->setTextVisible(false);
        w = bar;
        break;
      }
      default: w = new QLabel(host); break;  // a static the procedure colours is a swatch: a click on it is its command
    }
    w->setStyle(FullWidthFormsStyle());
    w->installEventFilter(this);
    w->setObjectName(QString("control%1").arg(c.id));
    if (c.kind == CONTROL_GROUPBOX) w->lower();
    controls_.push_back(ShownControl{hwnd, &c, w, QRect()});
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    const ShownControl* c = nullptr;
    for (const ShownControl& shown : controls_)
      if (shown.widget == object) c = &shown;
    if (!c) return false;
    if (event->type() == QEvent::MouseButtonRelease && c->control->kind == CONTROL_STATIC) act_(DialogClick(c->control->id));
    // A group's "&" letter moves the focus to the first control after it that takes
    // the focus (its controls are not its Qt children, so Qt's own finds none).
    if (event->type() == QEvent::Shortcut && c->control->kind == CONTROL_GROUPBOX) {
      for (const ShownControl* next = c + 1; next < controls_.data() + controls_.size(); ++next)
        if (next->widget->isEnabled() && next->widget->isVisible() && next->widget->focusPolicy() != Qt::NoFocus) {
          next->widget->setFocus(Qt::ShortcutFocusReason);
          break;
        }
      return true;
    }
    // Focus Qt moved by itself (a click, or Tab in a modal dialog) moves the model's,
    // so edit fields tell the procedure they gained or lost it.
    if (event->type() == QEvent::FocusIn && GetFocus() != c->hwnd) {
      shownFocus_ = c->hwnd;
      act_(DialogFocus(c->control->id));
    }
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && RoutesKey(*c, key)) {
        NoteModifierKeys(key->modifiers() | (key->key() == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier));
        shownFocus_ = c->hwnd;  // where the key was pressed is where the model's focus goes first
        act_(DialogKey(key->key() == Qt::Key_Backtab ? VK_TAB : VirtualKeyOf(key), c->control->id));
        return true;
      }
    }
    return false;
  }

  // The keys the model's navigation answers: the arrows on a radio button always
  // (they move in its group, not by Qt's geometry), Enter always, Tab and Escape in
  // modeless dialogs (a modal QDialog has Qt's own).
  bool RoutesKey(const ShownControl& c, const QKeyEvent* key) const {
    const int vk = VirtualKeyOf(key);
    if (c.control->kind == CONTROL_RADIO && (vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN))
      return true;
    // Enter always: it presses the focused push button, else the default one (Qt's
    // own would press the default button from a focused Cancel).
    if (vk == VK_RETURN) return true;
    return routeKeys_ && (key->key() == Qt::Key_Backtab || vk == VK_TAB || vk == VK_ESCAPE);
  }

  void Show(ShownControl& c) {
    if (!IsWindow(c.hwnd)) return;
    QSignalBlocker quiet(c.widget);
    const QString text = Q(c.hwnd->text);
    c.widget->setEnabled(c.hwnd->enabled);
    c.widget->setVisible(c.hwnd->visible);
    if (auto* e = qobject_cast<QLineEdit*>(c.widget)) {
      if (e->text() != text) e->setText(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) {
      if (b->text() != text) {
        b->setText(text);
        if (fitting_) FitText(c);
      }
      if (b->isCheckable() || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
        b->setChecked(c.hwnd->checked != 0);
    } else if (auto* g = qobject_cast<QGroupBox*>(c.widget)) {
      g->setTitle(text);
    } else if (auto* tabs = qobject_cast<QTabBar*>(c.widget)) {
      while (tabs->count() > static_cast<int>(c.hwnd->tabs.size())) tabs->removeTab(tabs->count() - 1);
      for (size_t k = 0; k < c.hwnd->tabs.size(); ++k) {
        if (static_cast<int>(k) < tabs->count()) tabs->setTabText(static_cast<int>(k), Q(c.hwnd->tabs[k]));
        else tabs->addTab(Q(c.hwnd->tabs[k]));
      }
      if (c.hwnd->tabSelected >= 0) tabs->setCurrentIndex(c.hwnd->tabSelected);
      // The template's rectangle holds the pages too; the bar takes only its row
      // (over the whole height its scroll buttons stretch down beside the page).
      tabs->setGeometry(c.place.x(), c.place.y(), c.place.width(), std::min(c.place.height(), tabs->sizeHint().height()));
    } else if (auto* p = qobject_cast<QProgressBar*>(c.widget)) {
      p->setRange(std::min(c.hwnd->rangeMin, c.hwnd->rangeMax), std::max(c.hwnd->rangeMin, c.hwnd->rangeMax));
      // Without its text Qt repaints the bar only every few pixels of change:
      // the screen would lag behind the percentage shown beside it.
      if (p->value() != c.hwnd->position) {
        p->setValue(c.hwnd->position);
        p->update();
      }
    } else if (auto* label = qobject_cast<QLabel*>(c.widget)) {
      if (label->text() != text) {
        label->setText(text);
        if (fitting_) FitText(c);
      }
      const auto brush = reinterpret_cast<HBRUSH>(
          SendMessage(dialog_, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(c.hwnd)));
      if (IsGdiObject(brush)) {
        const COLORREF rgb = brush->color;
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
        label->setPalette(palette);
      }
    }
  }

  HWND dialog_;
  Act act_;
  bool routeKeys_;
  HWND shownFocus_ = nullptr;
  bool fitting_ = false;  // texts are fitted: a changed one is fitted again
  int width_ = 0;         // of the host
  Place place_;
  // Pixels a growing text keeps from a frame or the edge, and from the next control.
  static constexpr int kEdge = 4, kGap = 3;
  std::vector<ShownControl> controls_;
};

namespace {
// A modal dialog: its own window, sized and laid out in dialog units of its font;
// each step runs at once, inside the dialog's own loop.
class TemplateDialog : public QDialog {
 public:
  TemplateDialog(HWND dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
    setObjectName(QString("dialog%1").arg(dialog->dialogTemplate->resourceId));
    setFont(DialogFont(font()));
    const QFontMetrics m(font());
    DialogUnits units{std::max(1, m.averageCharWidth()), std::max(1, m.height())};
    const DialogTemplate& t = *dialog->dialogTemplate;
    auto place = [&units](const ControlItem& c, HWND) { return InUnits(units, c); };
    controls_ = new QtDialogControls(dialog, this, place, units.X(t.width), [this](const DialogStep& step) { Step(step); },
                                     false);
    Refresh();
    // Texts take the free room beside them; the dialog is wider where that is not
    // enough (a longer text, a wider font than the templates were laid out in), as
    // far as the screen allows.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int widest = (screen ? screen->availableGeometry().width() : 1024) - 16;
    const double most = std::max(1.0, static_cast<double>(widest) / std::max(1, units.X(t.width)));
    controls_->LayOut(place, units.X(t.width));
    for (int round = 0; round < 3; ++round) {
      const double widen = controls_->Widening();
      if (widen <= 1 || units.widen >= most) break;
      units.widen = std::min(most, units.widen * widen * 1.001);
      controls_->LayOut(place, units.X(t.width));
    }
    // The title bar shows the whole title (the window manager draws it, so the
    // dialog is made wide enough in its proportions).
    const int titled = TitleBarWidth(Q(GetWindowText(dialog)), this);
    if (units.X(t.width) < titled && units.widen < most) {
      units.widen = std::min(most, units.widen * titled / std::max(1, units.X(t.width)) * 1.001);
      controls_->LayOut(place, units.X(t.width));
    }
    controls_->FitTexts();
    setFixedSize(units.X(t.width), units.Y(t.height));
    setMouseTracking(true);
  }

  // Carries out a step as a script would, then shows the outcome (or closes).
  void Step(const DialogStep& step) {
    if (!IsWindow(dialog_) || dialog_->dialogEnded) return;
    RunDialogStep(dialog_, step);
    Refresh();
  }
  void Refresh() {
    if (!IsWindow(dialog_) || dialog_->dialogEnded) {
      done(0);
      return;
    }
    setWindowTitle(Q(GetWindowText(dialog_)));
    controls_->Refresh();
  }
  void accept() override { Step(DialogOk()); }   // Enter with no default button
  // The mouse over the dialog itself, between its controls, as the procedure hears it.
  void mouseMoveEvent(QMouseEvent* event) override {
    const QPoint at = event->position().toPoint() * devicePixelRatioF();
    Step(DialogMouseMove(at.x(), at.y()));
  }
  void reject() override { Step(DialogCancel()); }  // Escape and the frame's close

 private:
  HWND dialog_;
  QtDialogControls* controls_ = nullptr;
};

// Centred on its owner, and never off the screen.
void PlaceOnScreen(QDialog& dialog, QWidget* owner) {
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  QRect frame(QPoint(0, 0), dialog.size());
  frame.moveCenter(owner ? owner->frameGeometry().center() : area.center());
  frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width())));
  frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height())));
  dialog.move(frame.topLeft());
}
}  // namespace

void QtRunModalDialog(HWND dialog) {
  if (!IsWindow(dialog) || !dialog->dialogTemplate) return;
  QtUseInterfaceLanguage();  // the edit fields' own menus
  // No Qt parent: the model disables the owner while its dialog is up, and a
  // disabled Qt parent would disable the dialog too.
  QWidget* owner = QtWindowOf(dialog->parent);
  TemplateDialog shown(dialog, nullptr);
  shown.setWindowModality(Qt::ApplicationModal);
  if (dialog->topMost) shown.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  PlaceOnScreen(shown, owner);
  // Posted messages and timers of the model go on while the dialog is up.
  QTimer pump;
  QObject::connect(&pump, &QTimer::timeout, &shown, [&shown, dialog] {
    MSG msg;
    int delivered = 0;
    for (; delivered < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++delivered) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      DispatchMessage(&msg);
    }
    // What the procedure did on a timer or a posted message shows too (or ends the dialog).
    if (delivered > 0 || !IsWindow(dialog) || dialog->dialogEnded) shown.Refresh();
  });
  pump.start(20);
  QtDialogLoopScope inside;
  shown.exec();
  QtModalEnded(dialog->parent);
}

BOOL QtChooseColor(CHOOSECOLOR* request) {
  QtUseInterfaceLanguage();
  // Over the dialog that asks (the model's owner window is a dialog Qt shows by itself).
  QColorDialog chooser(QApplication::activeModalWidget());
  if (request->customColors)
    for (int k = 0; k < 16; ++k) {
      const COLORREF c = request->customColors[k];
      QColorDialog::setCustomColor(k, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  const COLORREF start = request->rgbResult;
  chooser.setCurrentColor(QColor(GetRValue(start), GetGValue(start), GetBValue(start)));
  const bool chosen = chooser.exec() == QDialog::Accepted;
  QtModalEnded(nullptr);
  if (request->customColors)
    for (int k = 0; k < 16; ++k) {
      const QColor c = QColorDialog::customColor(k);
      request->customColors[k] = RGB(c.red(), c.green(), c.blue());
    }
  if (!chosen) return 0;
  const QColor c = chooser.selectedColor();
  request->rgbResult = RGB(c.red(), c.green(), c.blue());
  return 1;
}

QtDialogControls* QtAddDialogControls(QtTopLevel* top) {
  HWND dialog = top->hwnd;
  QtUseInterfaceLanguage();
  RECT client{0, 0, 0, 0};
  GetClientRect(dialog, &client);
  const int width = static_cast<int>((client.right - client.left) / QtRatio(top));
  const int laidOut = static_cast<int>(DialogUnitsToPixelsX(dialog->dialogTemplate->width) / QtRatio(top));
  top->canvas->resize(width, static_cast<int>((client.bottom - client.top) / QtRatio(top)));  // as it will be shown
  // At the control windows' own places, so the controls sit where the model has
  // them; a window made wider for its title widens them in its proportions.
  auto place = [top, laidOut](const ControlItem&, HWND control) {
    const double r = QtRatio(top);
    const double wide = std::max(1.0, static_cast<double>(top->canvas->width()) / std::max(1, laidOut));
    const int left = static_cast<int>(control->x / r * wide);
    return QRect(left, static_cast<int>(control->y / r), static_cast<int>((control->x + control->width) / r * wide) - left,
                 static_cast<int>(control->height / r));
  };
  top->setObjectName(QString("dialog%1").arg(dialog->dialogTemplate->resourceId));
  top->canvas->setFont(DialogFont(top->canvas->font()));
  auto* controls = new QtDialogControls(
      dialog, top->canvas, place, width, [dialog](const DialogStep& step) { PostDialogStep(dialog, step); }, true);
  controls->Refresh();
  controls->LayOut(place, width);
  controls->FitTexts();
  return controls;
}

void QtLayOutDialogControls(QtDialogControls* controls, int width) { controls->LayOutAgain(width); }

void QtRefreshDialogControls(QtDialogControls* controls) { controls->Refresh(); }
