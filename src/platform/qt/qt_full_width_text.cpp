/*
 * Draws widget text in two fonts on one line: the full-width forms in IPAGothic, the rest in the
 * widget's own font. PiecesOf cuts the text where the font changes, WidthOf adds up the pieces,
 * and drawItemText sets them side by side from a start worked out from that total. Buttons are
 * widened by the same measure, so the size asked for agrees with what is drawn.
 */
#include "platform/qt/qt_full_width_text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyleOption>
#include <algorithm>
#include <vector>

namespace {
bool FullWidthForm(QChar c) { return c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E; }

bool HasFullWidthForms(const QString& text) { return std::any_of(text.begin(), text.end(), FullWidthForm); }

// Put first in the list, the family is tried before the font's own, which stay as fallbacks; size
// and weight are kept.
QFont FixedPitchOf(QFont font) {
  QStringList families = font.families();
  if (families.isEmpty()) families << font.family();
  families.prepend("IPAGothic");
  font.setFamilies(families);
  return font;
}

// A piece of a line drawn in one font.
struct Piece {
  QString text;
  bool fixed;
  bool underlined;  // the mnemonic letter
};

// The text as drawn, in pieces of one font each; with mnemonic, "&x" underlines x
// and "&&" is one "&"; hidden, the marks go and nothing is underlined.
std::vector<Piece> PiecesOf(const QString& text, int flags) {
  const bool marks = flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic);
  std::vector<Piece> pieces;
  for (qsizetype k = 0; k < text.size(); ++k) {
    bool underlined = false;
    // A "&" at the very end has no letter to mark and stays as text.
    if (marks && text[k] == '&' && k + 1 < text.size()) {
      ++k;
      underlined = (flags & Qt::TextShowMnemonic) && text[k] != '&';
    }
    const bool fixed = FullWidthForm(text[k]);
    // An underlined letter gets a piece to itself: "&Open" gives "O" underlined, then "pen".
    if (pieces.empty() || pieces.back().fixed != fixed || underlined || pieces.back().underlined)
      pieces.push_back(Piece{QString(), fixed, underlined});
    pieces.back().text += text[k];
  }
  return pieces;
}

int WidthOf(const std::vector<Piece>& pieces, const QFont& font) {
  const QFontMetrics plain(font), fixed(FixedPitchOf(font));
  int width = 0;
  for (const Piece& p : pieces) width += (p.fixed ? fixed : plain).horizontalAdvance(p.text);
  return width;
}

class FullWidthStyle : public QProxyStyle {
 public:
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole role) const override {
    // Pieces are laid out on a single line, so text with line breaks is left to the base style.
    if (text.contains('\n') || !HasFullWidthForms(text)) {
      QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
      return;
    }
    const std::vector<Piece> pieces = PiecesOf(text, flags);
    // A copy, since the loop below changes the painter's font.
    const QFont font = painter->font();
    const int width = WidthOf(pieces, font);
    const Qt::Alignment horizontal =
        QStyle::visualAlignment(painter->layoutDirection(), static_cast<Qt::Alignment>(flags & Qt::AlignHorizontal_Mask));
    int x = rect.left();
    // QRect's right() is left + width - 1: from 10, 100 wide, it is 109, so text of 40 starts at
    // 70.
    if (horizontal & Qt::AlignRight) x = rect.right() + 1 - width;
    else if (horizontal & Qt::AlignHCenter) x = rect.left() + (rect.width() - width) / 2;
    painter->save();
    if (role != QPalette::NoRole) painter->setPen(QPen(palette.brush(role), painter->pen().widthF()));
    const int vertical = flags & Qt::AlignVertical_Mask;
    for (const Piece& p : pieces) {
      QFont f = p.fixed ? FixedPitchOf(font) : font;
      f.setUnderline(p.underlined);
      painter->setFont(f);
      const int w = QFontMetrics(f).horizontalAdvance(p.text);
      // The mnemonic flags are not passed on: PiecesOf has resolved the marks, and a "&" left is
      // text.
      painter->drawText(QRect(x, rect.top(), w, rect.height()), vertical | Qt::AlignLeft | Qt::TextSingleLine |
                                                                  Qt::TextDontClip, p.text);
      x += w;
    }
    painter->restore();
  }

  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // A button's text is measured by the widget in its own font: the full-width
    // forms take more room here.
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option); button && widget) {
      // Drops each "&" not followed by another: "&Save && Exit" becomes "Save & Exit".
      const QString drawn = QString(button->text).remove(QRegularExpression("&(?!&)"));
      result.rwidth() += DrawnTextWidth(widget->font(), drawn) - QFontMetrics(widget->font()).horizontalAdvance(drawn);
    }
    return result;
  }
};
}  // namespace

QStyle* FullWidthFormsStyle() {
  // Becomes null when the style is deleted, so a later call makes a new one.
  static QPointer<QStyle> style;
  if (!style) {
    style = new FullWidthStyle;
    style->setParent(qApp);  // goes with the application
  }
  return style;
}

// Takes text with its marks already resolved: with flags 0, every "&" counts towards the width.
int DrawnTextWidth(const QFont& font, const QString& drawn) {
  if (!HasFullWidthForms(drawn)) return QFontMetrics(font).horizontalAdvance(drawn);
  return WidthOf(PiecesOf(drawn, 0), font);
}
