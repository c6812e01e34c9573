#include "platform/qt/qt_dialog_layout.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <algorithm>

#include "platform/qt/qt_full_width_text.h"

namespace {
// Where a group box's title starts, and the space on each side of it.
constexpr int kGroupTitleIndent = 8, kGroupTitlePad = 2;

// The width of a line of text as drawn (with its glyphs' overhang); a mnemonic's
// "&" is an underline, "&&" one "&".
int TextWidth(const QFont& font, int flags, const QString& text) {
  QString drawn = text;
  if (flags & Qt::TextShowMnemonic) {
    drawn.clear();
    for (qsizetype k = 0; k < text.size(); ++k) {
      if (text[k] == '&' && k + 1 < text.size()) ++k;
      drawn += text[k];
    }
  }
  return std::max(DrawnTextWidth(font, drawn), QFontMetrics(font).boundingRect(drawn).width());
}
}  // namespace

// The proportional face's kana, Latin letters and spaces are as narrow as those of
// the fonts the templates were laid out in; the fixed-pitch face makes them wider.
QFont DialogFont(QFont font) {
  font.setPointSize(9);
  if (QFontDatabase::hasFamily("IPAPGothic")) {
    QStringList families = font.families();
    families.prepend("IPAPGothic");
    font.setFamilies(families);
  }
  return font;
}

QRect InUnits(const DialogUnits& u, const ControlItem& c) {
  const int left = u.X(c.x);
  return QRect(left, u.Y(c.y), u.X(c.x + c.width) - left, u.Y(c.height));
}

int NeededWidth(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    if (b->text().isEmpty()) return 0;
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) return b->sizeHint().width();
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
    return TextWidth(b->font(), Qt::TextShowMnemonic, b->text()) + b->width() - room.width() + 2;
  }
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->text().isEmpty()) return 0;
    const int flags = label->buddy() ? Qt::TextShowMnemonic : 0;
    return TextWidth(label->font(), flags, label->text()) + label->width() - label->contentsRect().width() + 2 * label->margin();
  }
  if (auto* group = qobject_cast<QGroupBox*>(w)) {
    if (group->title().isEmpty()) return 0;
    return 2 * (kGroupTitleIndent + kGroupTitlePad) + TextWidth(group->font(), Qt::TextShowMnemonic, group->title());
  }
  return 0;  // a tab bar too: it scrolls to the tabs beyond its width
}

void GroupFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics m(font());
  // A thin line in the palette's frame colour (a style's own group frame keeps
  // clear of the title).
  const int top = title().isEmpty() ? 0 : m.height() / 2;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(palette().color(QPalette::Mid), 1));
  painter.drawRoundedRect(QRectF(rect().adjusted(0, top, 0, 0)).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  if (title().isEmpty()) return;
  const QRect text(kGroupTitleIndent, 0, TextWidth(font(), Qt::TextShowMnemonic, title()) + 2 * kGroupTitlePad, m.height());
  painter.fillRect(text, palette().brush(QPalette::Window));
  style()->drawItemText(&painter, text, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), title(),
                        QPalette::WindowText);
}
