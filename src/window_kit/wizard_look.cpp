#include "window_kit/wizard_look.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>

#include "window_kit/interface_font.h"

namespace stampora {

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QFont PanelFont() {
    QFont font = InterfaceFont(QStringLiteral("Tahoma"), 16);
    font.setBold(true);
    return font;
}

QFont LinkFont() {
    QFont font = PanelFont();
    font.setUnderline(true);
    return font;
}

void MakeDigitField(QLineEdit* field, int maxLength) {
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    field->setMaxLength(maxLength);
    field->setValidator(new QRegularExpressionValidator(digits, field));
    field->setFrame(false);
    field->setLayoutDirection(Qt::LeftToRight);
    SetBackground(field, ScrollBarGrey);
}

}  // namespace stampora
