#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

class QWidget;
class QLineEdit;

namespace stampora {

// The colours the wizard's design names.
inline const QColor Red{255, 0, 0};
inline const QColor Green{0, 128, 0};
inline const QColor Black{0, 0, 0};
inline const QColor SkyBlue{166, 202, 240};
inline const QColor HotLight{0, 102, 204};
inline const QColor MediumGrey{160, 160, 164};
inline const QColor ScrollBarGrey{200, 200, 200};

// The contrast of two colours as WCAG reckons it, from 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// The colour, or, where it does not stand 4.5 : 1 against the background, the nearest colour of
// its hue that does (darker on a light background, lighter on a dark one).
QColor ReadableOn(const QColor& wanted, const QColor& background);

// A widget's text colour: the design's colour made readable on the widget's background, on any
// desktop palette; a colour sample is shown exactly as it is.
enum class ColorUse { Text, Sample };
void SetTextColor(QWidget* widget, const QColor& color, ColorUse use = ColorUse::Text);
// A widget's own background; its text turns readable on it.
void SetBackground(QWidget* widget, const QColor& color);

// The bold, larger face of the Next and Previous panels; the links' is also underlined.
QFont PanelFont();
QFont LinkFont();

// A borderless grey field of digits, as the wizard's number fields are.
void MakeDigitField(QLineEdit* field, int maxLength);

}  // namespace stampora
