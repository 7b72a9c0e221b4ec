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

void SetTextColor(QWidget* widget, const QColor& color);
void SetBackground(QWidget* widget, const QColor& color);

// The bold, larger face of the Next and Previous panels; the links' is also underlined.
QFont PanelFont();
QFont LinkFont();

// A borderless grey field of digits, as the wizard's number fields are.
void MakeDigitField(QLineEdit* field, int maxLength);

}  // namespace stampora
