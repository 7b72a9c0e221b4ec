/*
 * Styles widgets so that their text stays legible on whatever background they have. The wanted
 * text colour is kept on the widget as a property, and the shown colour is worked out from it
 * again whenever the text colour or the background is set. The two setters can therefore come in
 * either order, and repeated changes of background start from the wanted colour, not from an
 * adjusted one.
 */
#include "window_kit/wizard_look.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "window_kit/interface_font.h"

namespace stampora {

namespace {

// The text colour a widget was given, before it was made readable.
constexpr const char* WantedTextColor = "stamporaWantedTextColor";

double Luminance(const QColor& colour) {
    auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// A widget that fills itself is painted with the Window role, the one SetBackground sets;
// otherwise its own background role counts.
QColor BackgroundOf(const QWidget* widget) {
    return widget->palette().color(widget->autoFillBackground() ? QPalette::Window
                                                                  : widget->backgroundRole());
}

// Sets the text roles to the wanted colour, made readable on the widget's background unless it
// is a sample.
void ApplyTextColor(QWidget* widget) {
    const QVariant wanted = widget->property(WantedTextColor);
    QPalette palette = widget->palette();
    QColor colour;
    if (wanted.isValid()) {
        colour = wanted.value<QColor>();
        if (!widget->property("stamporaColorSample").toBool()) {
            colour = ReadableOn(colour, BackgroundOf(widget));
        }
    } else {
        // No colour of the design's: the palette's own, or black or white on a background of ours.
        const QColor background = BackgroundOf(widget);
        // On ScrollBarGrey black reaches about 12.5 and white about 1.7, so black is taken; a tie
        // also goes to black.
        colour = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
                     ? QColor(Qt::black)
                     : QColor(Qt::white);
    }
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        palette.setColor(role, colour);
    }
    widget->setPalette(palette);
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The 0.05 also keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background) {
    constexpr double Enough = 4.6;  // 4.5 : 1, with room for rounding
    if (ContrastRatio(wanted, background) >= Enough) {
        return wanted;
    }
    // At luminance 0.18 black gives 0.23 / 0.05 = 4.6 and white 1.05 / 0.23, about 4.57, so the
    // chosen direction can pass 4.5 at its far end.
    const bool darker = Luminance(background) > 0.18;
    const QColor hsl = wanted.toHsl();
    for (int step = 1; step <= 20; ++step) {
        // Each step goes a twentieth of the way to black or white, and the first that passes wins:
        // from lightness 0.5, step 4 gives 0.4 or 0.6.
        const double lightness = darker ? hsl.lightnessF() * (1 - step / 20.0)
                                        : hsl.lightnessF() + (1 - hsl.lightnessF()) * step / 20.0;
        const QColor candidate =
            QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness).toRgb();
        if (ContrastRatio(candidate, background) >= Enough) {
            return candidate;
        }
    }
    return darker ? QColor(Qt::black) : QColor(Qt::white);
}

void SetTextColor(QWidget* widget, const QColor& color, ColorUse use) {
    // Both properties have to be stored before ApplyTextColor, which reads them.
    widget->setProperty(WantedTextColor, color);
    widget->setProperty("stamporaColorSample", use == ColorUse::Sample);
    ApplyTextColor(widget);
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    // Has to precede ApplyTextColor, which otherwise may measure contrast against another role.
    widget->setAutoFillBackground(true);
    ApplyTextColor(widget);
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
    // Accepts an empty field, but not Persian digits, which lie outside 0-9.
    static const QRegularExpression digits(QStringLiteral("[0-9]*"));
    field->setMaxLength(maxLength);
    field->setValidator(new QRegularExpressionValidator(digits, field));
    field->setFrame(false);
    field->setLayoutDirection(Qt::LeftToRight);
    SetBackground(field, ScrollBarGrey);
}

}  // namespace stampora
