// What the Qt dialog tests share: every dialog template of the program, the text a
// control's widget shows, the room a title bar needs, and acting on a modal dialog
// once it is up.
#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <utility>
#include <vector>

#include "kernel/program_flags.h"
#include "platform/window/dialog.h"
#include "platform/window/message_box.h"
#include "resources/basis_point_dialog.h"
#include "resources/color_dialog.h"
#include "resources/command_bar_dialog.h"
#include "resources/paint_dialogs.h"
#include "resources/settings_dialogs.h"
#include "resources/stock_dialogs.h"
#include "resources/tool_display_dialog.h"
#include "resources/version_info_dialog.h"

// What a window manager's title bar needs at the least to show the whole title, as
// measured under openbox's default theme: the title in its bold 8-point sans, and up
// to 115 pixels for the icon, the three buttons (iconify, maximise, close) and the
// padding between them.
inline int TitleRoom(const QString& title) {
  if (title.isEmpty()) return 0;
  QFont face("sans");
  face.setPointSize(8);
  face.setBold(true);
  return QFontMetrics(face).horizontalAdvance(title) + 115;
}

inline const std::vector<const DialogTemplate*>& AllDialogTemplates() {
  static const std::vector<const DialogTemplate*> all = {
      &kBasisPointDialog,     &kColorSettingsDialog,   &kCommandBarDialog,      &kClearPenColorDialog,
      &kEmphasisColorDialog,  &kDiscolorationDialog,   &kDifferencePaintDialog, &kOptionalSkipDialog,
      &kPitchDialog,          &kOptimizeNcDialog,      &kPointDialog,           &kAutoResizeDialog,
      &kZoomRateDialog,       &kHandToolDialog,        &kStartupStateDialog,    &kOffsetTableDialog,
      &kWorkCoordinatesDialog, &kDefineTwoPointsDialog, &kDefineOriginPointDialog, &kRotateMirrorDialog,
      &kMoveStockDialog,      &kRotaryAxisDialog,      &kReverseStockDialog,    &kOffsetStockDialog,
      &kXyzCutDialog,         &kRemovedVolumeDialog,   &kMergeStockDialog,      &kThinStockDialog,
      &kToolDisplayDialog,    &kVersionInfoDialog,
  };
  return all;
}

// A procedure that shows its dialog in the settings' language and ends it on OK
// (1) or Cancel (0).
inline intptr_t OpenInTheSettingsLanguage(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG && gLanguageEnglish) ApplyEnglishDialogTexts(dialog);
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam) == IDOK);
    return 1;
  }
  return message == WM_INITDIALOG;
}

inline QString ShownText(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  return {};
}

// Acts on the widget `find` gives once it is up and visible, polling from inside
// whatever loop runs (a fixed delay can fire before a loaded machine shows it).
inline void WhenUp(std::function<QWidget*()> find, std::function<void(QWidget*)> act) {
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, find, act] {
    QWidget* up = find();
    if (!up || !up->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    act(up);
  });
  poll->start(20);
}

// Acts on the open modal dialog of that name once it is up (from inside its own loop).
inline void WhenShown(const QString& name, std::function<void(QWidget*)> act) {
  WhenUp(
      [name]() -> QWidget* {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == name ? modal : nullptr;
      },
      std::move(act));
}
