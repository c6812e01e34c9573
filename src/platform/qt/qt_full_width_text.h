// The full-width forms of Latin letters, digits and signs (Ｚ, １, （) in a
// dialog's texts. The proportional face of the Japanese font draws them as narrow
// as their half-width twins, so "Ｚ" read as "Z": the dialogs' controls draw them
// in the fixed-pitch face, where they are as wide as a kanji.
#pragma once
#include <QFont>
#include <QString>

class QStyle;

// The style a dialog's controls draw their texts with.
QStyle* FullWidthFormsStyle();
// The width of a text as that style draws it (without "&" marks: the text as drawn).
int DrawnTextWidth(const QFont& font, const QString& drawn);
