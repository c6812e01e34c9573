// Modal dialogs on the desktop: a QDialog built from the dialog's template and its
// control windows, at the template's positions in dialog units of the dialog font.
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
#include <vector>

#include "platform/canvas/gdi_objects.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_windows.h"
#include "platform/window/color_chooser.h"
#include "platform/window/dialog.h"
#include "platform/window/messages.h"

namespace {
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Dialog units: a quarter of the average character width, an eighth of the height.
struct DialogUnits {
  int baseX, baseY;
  int X(int units) const { return units * baseX / 4; }
  int Y(int units) const { return units * baseY / 8; }
};

class TemplateDialog;

// One control of the template and the widget that shows it.
struct ShownControl {
  HWND hwnd;
  const ControlSpec* spec;
  QWidget* widget;
};

class TemplateDialog : public QDialog {
 public:
  TemplateDialog(HWND dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {
    setObjectName(QString("dialog%1").arg(dialog->dialogTemplate->resourceId));
    QFont f = font();
    f.setPointSize(9);
    setFont(f);
    const QFontMetrics m(f);
    units_ = DialogUnits{std::max(1, m.averageCharWidth()), std::max(1, m.height())};
    const DialogTemplate& t = *dialog->dialogTemplate;
    setFixedSize(units_.X(t.width), units_.Y(t.height));
    for (const ControlSpec& c : t.controls) Add(c);
    Refresh();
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
    for (ShownControl& c : controls_) Show(c);
  }
  void accept() override { Step(DialogOk()); }   // Enter with no default button
  void reject() override { Step(DialogCancel()); }  // Escape and the frame's close

 private:
  void Add(const ControlSpec& c) {
    HWND hwnd = GetDlgItem(dialog_, c.id);
    if (!hwnd) return;
    QWidget* w = nullptr;
    const int id = c.id;
    switch (c.kind) {
      case CONTROL_EDIT: {
        auto* e = new QLineEdit(this);
        connect(e, &QLineEdit::textEdited, this, [this, id](const QString& s) { Step(DialogType(id, s.toStdString())); });
        w = e;
        break;
      }
      case CONTROL_BUTTON: {
        auto* b = new QPushButton(this);
        b->setDefault(c.defaultButton);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, id] { Step(DialogClick(id)); });
        w = b;
        break;
      }
      case CONTROL_CHECKBOX: {
        auto* b = new QCheckBox(this);
        connect(b, &QCheckBox::clicked, this, [this, id] { Step(DialogClick(id)); });
        w = b;
        break;
      }
      case CONTROL_RADIO: {
        auto* b = new QRadioButton(this);
        b->setAutoExclusive(false);  // the model checks the group
        connect(b, &QRadioButton::clicked, this, [this, id] { Step(DialogClick(id)); });
        w = b;
        break;
      }
      case CONTROL_GROUPBOX: w = new QGroupBox(this); break;
      case CONTROL_TAB: {
        auto* tabs = new QTabBar(this);
        connect(tabs, &QTabBar::currentChanged, this, [this, id](int index) { Step(DialogSelectTab(id, index)); });
        w = tabs;
        break;
      }
      case CONTROL_SPIN: {
        auto* box = new QWidget(this);
        auto* up = new QToolButton(box);
        auto* down = new QToolButton(box);
        up->setArrowType(Qt::UpArrow);
        down->setArrowType(Qt::DownArrow);
        const int h = units_.Y(c.height);
        up->setGeometry(0, 0, units_.X(c.width), h / 2);
        down->setGeometry(0, h / 2, units_.X(c.width), h - h / 2);
        connect(up, &QToolButton::clicked, this, [this, id] { Step(DialogSpin(id, 1)); });
        connect(down, &QToolButton::clicked, this, [this, id] { Step(DialogSpin(id, -1)); });
        w = box;
        break;
      }
      case CONTROL_PROGRESS: w = new QProgressBar(this); break;
      default: {
        auto* label = new QLabel(this);
        // A static that the procedure colours is a swatch: a click on it is its command.
        label->installEventFilter(this);
        w = label;
        break;
      }
    }
    w->setObjectName(QString("control%1").arg(c.id));
    w->setGeometry(units_.X(c.x), units_.Y(c.y), units_.X(c.width), units_.Y(c.height));
    if (c.kind == CONTROL_GROUPBOX) w->lower();
    controls_.push_back(ShownControl{hwnd, &c, w});
  }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease)
      for (ShownControl& c : controls_)
        if (c.widget == object && c.spec->kind == CONTROL_STATIC) Step(DialogClick(c.spec->id));
    return QDialog::eventFilter(object, event);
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
      b->setText(text);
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
    } else if (auto* p = qobject_cast<QProgressBar*>(c.widget)) {
      p->setRange(std::min(c.hwnd->rangeMin, c.hwnd->rangeMax), std::max(c.hwnd->rangeMin, c.hwnd->rangeMax));
      p->setValue(c.hwnd->position);
    } else if (auto* label = qobject_cast<QLabel*>(c.widget)) {
      label->setText(text);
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
  DialogUnits units_{};
  std::vector<ShownControl> controls_;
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
    for (int guard = 0; guard < 1000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      DispatchMessage(&msg);
    }
    if (!IsWindow(dialog) || dialog->dialogEnded) shown.done(0);
  });
  pump.start(20);
  shown.exec();
}

BOOL QtChooseColor(CHOOSECOLOR* request) {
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
