// The menu bar follows the menu model: a change of checks, greying or texts is
// applied to the actions in place; a change of the structure (an inserted plug-in
// item, a separator, a new popup) builds the bar again.
#include "platform/qt/qt_menus.h"

#include <QAction>
#include <QBoxLayout>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWidgetAction>
#include <string>
#include <vector>

#include "platform/canvas/gdi_objects.h"
#include "platform/qt/qt_windows.h"
#include "platform/window/menu.h"
#include "platform/window/window_backend.h"

struct QtMenuBarState {
  HMENU menu = nullptr;
  unsigned long version = 0;
  std::string shape;  // the structure the bar was built from
  struct Entry {
    QAction* action;
    HMENU menu;
    size_t index;
  };
  std::vector<Entry> entries;
};

namespace {
// Kinds, popups and counts of a menu tree: equal shapes differ only in attributes.
void AddShape(HMENU menu, std::string& shape) {
  shape += '(';
  for (const MenuItem& item : menu->items) {
    if (item.flags & MF_SEPARATOR) shape += '-';
    else if ((item.flags & MF_POPUP) && IsMenu(item.popup)) {
      shape += std::to_string(reinterpret_cast<uintptr_t>(item.popup));
      AddShape(item.popup, shape);
    } else shape += 'i' + std::to_string(item.id) + ',';
  }
  shape += ')';
}

// A picture item shows its bitmap (BGRX words are Format_RGB32) in place of a text.
void ShowPicture(QAction* action, const MenuItem& item) {
  const Image* image = (item.flags & MF_BITMAP) ? BitmapImage(item.bitmap) : nullptr;
  if (!image || image->pixels.empty()) return;
  const QImage picture(reinterpret_cast<const uchar*>(image->pixels.data()), image->width, image->height,
                       image->width * 4, QImage::Format_RGB32);
  action->setIcon(QIcon(QPixmap::fromImage(picture.copy())));
}

void ShowAttributes(QAction* action, const MenuItem& item) {
  action->setText(QString::fromStdString(item.text));
  ShowPicture(action, item);
  action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
  const bool checked = (item.flags & MF_CHECKED) != 0;
  action->setCheckable(checked);
  action->setChecked(checked);
}

// Fills a QMenu or the QMenuBar with the items of a menu. owner null: no command
// is posted (a tracked popup returns its choice instead).
template <typename Target>
void Fill(Target* target, HMENU menu, HWND owner, std::vector<QtMenuBarState::Entry>* entries) {
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& item = menu->items[i];
    if (item.flags & MF_SEPARATOR) {
      target->addSeparator();
      continue;
    }
    if ((item.flags & MF_POPUP) && IsMenu(item.popup)) {
      QMenu* sub = target->addMenu(QString::fromStdString(item.text));
      sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
      if (entries) entries->push_back({sub->menuAction(), menu, i});
      HMENU popup = item.popup;
      if (owner)
        QObject::connect(sub, &QMenu::aboutToShow, [owner, popup] {
          if (IsWindow(owner)) PostMessage(owner, WM_MENUSELECT, 0, reinterpret_cast<LPARAM>(popup));
        });
      Fill(sub, item.popup, owner, entries);
      continue;
    }
    QAction* action = target->addAction(QString::fromStdString(item.text));
    action->setData(item.id);
    ShowAttributes(action, item);
    if (entries) entries->push_back({action, menu, i});
    const UINT id = item.id;
    if (owner)
      QObject::connect(action, &QAction::triggered, [owner, id] {
        if (IsWindow(owner)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
      });
  }
}

bool BreaksIntoColumns(HMENU menu) {
  for (const MenuItem& item : menu->items)
    if (item.flags & MF_MENUBARBREAK) return true;
  return false;
}

QFrame* Line(QWidget* parent, QFrame::Shape shape) {
  auto* line = new QFrame(parent);
  line->setFrameShape(shape);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

// A QMenu has one column: a popup whose items start new columns (with a line
// between them) shows its items as buttons side by side on one widget item.
// The button chosen closes the popup and leaves its command in chosen.
void FillColumns(QMenu* popup, HMENU menu, UINT* chosen) {
  auto* panel = new QWidget(popup);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  QVBoxLayout* column = nullptr;
  for (const MenuItem& item : menu->items) {
    if (!column || (item.flags & MF_MENUBARBREAK)) {
      if (column) row->addWidget(Line(panel, QFrame::VLine));
      column = new QVBoxLayout;
      column->setSpacing(0);
      row->addLayout(column, 0);
      row->setAlignment(column, Qt::AlignTop);
    }
    if (item.flags & MF_SEPARATOR) {
      column->addWidget(Line(panel, QFrame::HLine));
      continue;
    }
    auto* action = new QAction(QString::fromStdString(item.text), panel);
    action->setData(item.id);
    ShowAttributes(action, item);
    auto* button = new QToolButton(panel);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    if (const Image* image = (item.flags & MF_BITMAP) ? BitmapImage(item.bitmap) : nullptr) {
      button->setIconSize(QSize(image->width, image->height));
      button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
      button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    button->setObjectName(QString("item%1").arg(item.id));
    const UINT id = item.id;
    QObject::connect(action, &QAction::triggered, popup, [popup, chosen, id] {
      *chosen = id;
      popup->close();
    });
    column->addWidget(button);
  }
  auto* holder = new QWidgetAction(popup);
  holder->setDefaultWidget(panel);
  popup->addAction(holder);
}

void Rebuild(QtTopLevel* top, HMENU menu, const std::string& shape) {
  QtMenuBarState& state = *top->menuState;
  delete top->menuBar;
  top->menuBar = nullptr;
  state.entries.clear();
  state.menu = menu;
  state.shape = shape;
  if (menu) {
    top->menuBar = new QMenuBar(top);
    Fill(top->menuBar, menu, top->hwnd, &state.entries);
    top->menuBar->show();
  }
}

void UpdateInPlace(QtMenuBarState& state) {
  for (const auto& e : state.entries) {
    const MenuItem& item = e.menu->items[e.index];
    if (item.flags & MF_POPUP) {
      e.action->setText(QString::fromStdString(item.text));
      e.action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    } else {
      ShowAttributes(e.action, item);
    }
  }
}
}  // namespace

void SyncQtMenuBar(QtTopLevel* top) {
  if (!top->menuState) top->menuState = new QtMenuBarState;
  QtMenuBarState& state = *top->menuState;
  HMENU menu = GetMenu(top->hwnd);
  if (menu == state.menu && MenuModelVersion() == state.version) return;
  state.version = MenuModelVersion();
  std::string shape;
  if (menu) AddShape(menu, shape);
  if (menu == state.menu && shape == state.shape) return UpdateInPlace(state);
  Rebuild(top, menu, shape);
  top->placed = RECT{0, 0, -1, -1};  // the client keeps its size: the frame takes the bar's height
}

void FreeQtMenuBarState(QtMenuBarState* state) { delete state; }

UINT QtTrackPopupMenu(HMENU menu, int x, int y, HWND owner) {
  QtTopLevel* top = QtWindowOf(owner);
  QMenu popup(top);
  UINT chosenInColumns = 0;
  if (BreaksIntoColumns(menu)) FillColumns(&popup, menu, &chosenInColumns);
  else Fill(&popup, menu, nullptr, nullptr);
  const double r = QtRatio(top);
  QAction* chosen = popup.exec(QPoint(static_cast<int>(x / r), static_cast<int>(y / r)));
  return chosen && chosen->data().isValid() ? chosen->data().toUInt() : chosenInColumns;
}
