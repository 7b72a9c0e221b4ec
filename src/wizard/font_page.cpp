// Page 1 of the wizard: the stamp's font, its colour and its automatic size.

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "stamping/drawing/stamp_font.h"
#include "window_kit/fitted_label.h"
#include "window_kit/pressable_labels.h"
#include "window_kit/wizard_look.h"
#include "wizard/main_page.h"

namespace stampora {

namespace {

// The font dialog's font at start: B Zar, bold, 11 pixels high, whether or not it is installed.
QFont StartFont() {
    QFont font(QStringLiteral("B Zar"));
    font.setBold(true);
    font.setPixelSize(11);
    return font;
}

// Light and dark squares behind the colour sample: any colour, white and black alike, stands out
// from one or the other.
QBrush CheckedBackground() {
    QPixmap squares(16, 16);
    squares.fill(QColor(224, 224, 224));
    QPainter painter(&squares);
    painter.fillRect(0, 0, 8, 8, QColor(48, 48, 48));
    painter.fillRect(8, 8, 8, 8, QColor(48, 48, 48));
    return QBrush(squares);
}

// The font dialog's sample line shows what the stamp writes, not Latin letters; it is the one
// field of the dialog that is not the family, the style or the size.
void ShowPersianSample(QFontDialog* dialog) {
    for (auto* field : dialog->findChildren<QLineEdit*>()) {
        if (field->objectName() == QStringLiteral("qt_fontDialog_sampleEdit")) {
            field->setText(QStringLiteral("۱۴۰۲/۰۱/۰۱ ساعت ۱۲:۳۰ — نمونه"));
        }
    }
}

}  // namespace

void TMainPage::BuildFontPage() {
    QWidget* page = FontGroup;
    const QFont linkFont = LinkFont();
    Label7 = new LinkLabel(QStringLiteral("تنظیم قلم ..."), page, QPoint(534, 19), linkFont);
    SetTextColor(Label7, HotLight);
    SetBackground(Label7, MediumGrey);
    Label25 = new LinkLabel(QStringLiteral("تنظیم رنگ قلم..."), page, QPoint(505, 49), linkFont);
    SetTextColor(Label25, HotLight);
    connect(Label7, &LinkLabel::clicked, this, &TMainPage::Label7Click);
    connect(Label25, &LinkLabel::clicked, this, &TMainPage::Label25Click);
    Label12 = new FittedLabel(
        QStringLiteral("*. با انتخاب این گزینه تنظیمات مربوط به قلم را انجام دهید."), page,
        QPoint(87, 25));
    Label8 = new FittedLabel(
        QStringLiteral("*. ترجیحا از قلم های فارسی مانند قلم های سری B استفاده کنید."), page,
        QPoint(42, 47));
    Label6 = new FittedLabel(QStringLiteral("نام قلم:"), page, QPoint(605, 96));

    tbFontName = new QLineEdit(page);
    tbFontName->setGeometry(468, 93, 106, 16);
    tbFontName->setReadOnly(true);
    tbFontName->setFrame(false);
    tbFontName->setLayoutDirection(Qt::LeftToRight);
    SetBackground(tbFontName, ScrollBarGrey);

    AutoSize = new QCheckBox(QStringLiteral("اندازه خودکار با نسبت"), page);
    AutoSize->adjustSize();
    AutoSize->move(520, 130);
    AutoSize->setChecked(true);
    AutoSizeAmount = new QLineEdit(QStringLiteral("2"), page);
    AutoSizeAmount->setGeometry(497, 128, 17, 16);
    MakeDigitField(AutoSizeAmount, 1);
    // Fields are named for screen readers by the caption that stands beside them.
    Label6->setBuddy(tbFontName);
    AutoSizeAmount->setAccessibleName(AutoSize->text());
    Label10 = new QLabel(
        QStringLiteral("*. با استفاده از اندازه خودکار قلم متناسب با اندازه عکس تنظیم   می شود."),
        page);
    Label10->setWordWrap(true);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label10->setGeometry(3, 131, 480, Label10->heightForWidth(480));

    // The automatic size from the longer side, under the automatic size; how the stamp stands out,
    // under the font's name.
    SizeFromLongSide = new QCheckBox(QStringLiteral("بر پایه ضلع بلندتر"), page);
    SizeFromLongSide->adjustSize();
    SizeFromLongSide->move(640 - SizeFromLongSide->width(), 153);
    StyleCaption = new FittedLabel(QStringLiteral("سبک مهر:"), page, QPoint(605, 179));
    StampStyleList = new QComboBox(page);
    StampStyleList->setGeometry(468, 176, 106, 21);
    StampStyleList->addItems({QStringLiteral("ساده"), QStringLiteral("دورگیر"),
                              QStringLiteral("سایه"), QStringLiteral("کادر"),
                              QStringLiteral("درخشش")});
    StyleCaption->setBuddy(StampStyleList);

    DialogFont = StartFont();
    DialogColor = QColor(255, 128, 0);  // 33023 in the design's colour values
    const QFont previewFont = PreviewFont();
    TextPreview = new FittedLabel(QStringLiteral("پیش نمایش"), page, QPoint(520, 208),
                                  Qt::RightToLeft, &previewFont);
    QPalette checked = TextPreview->palette();
    checked.setBrush(QPalette::Window, CheckedBackground());
    TextPreview->setPalette(checked);
    TextPreview->setAutoFillBackground(true);
    ClPreview = new QLabel(page);
    ClPreview->setGeometry(43, 197, 178, 36);
    ClPreview->setFrameStyle(QFrame::Panel | QFrame::Raised);

    // How the stamp writes its numbers, under the preview; the sample line of the text page
    // follows them.
    PersianDigits = new QCheckBox(QStringLiteral("نمایش اعداد با ارقام فارسی"), page);
    PersianDigits->adjustSize();
    PersianDigits->move(640 - PersianDigits->width(), 260);
    TwoDigitTime = new QCheckBox(QStringLiteral("دقیقه و ثانیه دو رقمی"), page);
    TwoDigitTime->adjustSize();
    TwoDigitTime->move(PersianDigits->x() - 24 - TwoDigitTime->width(), 260);
    for (QCheckBox* box : {PersianDigits, TwoDigitTime}) {
        connect(box, &QCheckBox::toggled, this, [this] {
            if (SampleTxt->text() != QStringLiteral("-")) {
                ShowSample();
            }
        });
    }

    // The film-camera look, left of the style it sets among its parts.
    FilmLook = new QCheckBox(QStringLiteral("ظاهر دوربین فیلمی"), page);
    FilmLook->adjustSize();
    FilmLook->move(StampStyleList->x() - 24 - FilmLook->width(), StampStyleList->y() + 2);
    connect(FilmLook, &QCheckBox::clicked, this, &TMainPage::FilmLookClick);

    BuildPresets();
    FontDialog = new QFontDialog(this);
    ShowPersianSample(FontDialog);
    ColorDialog = new QColorDialog(this);
}

// The font's name, and the preview in the font dialog's font and the colour dialog's colour, which
// always wins over a colour chosen with the font; a family that is not installed shows in a
// Persian face. The colour panel shows the colour.
void TMainPage::RefreshPreview() {
    tbFontName->setText(DialogFont.family());
    TextPreview->setFont(PreviewFont());
    SetTextColor(TextPreview, DialogColor, ColorUse::Sample);
    SetBackground(ClPreview, DialogColor);
}

QFont TMainPage::PreviewFont() const {
    QFont preview = DialogFont;
    preview.setFamilies(FamiliesWithPersianFallback(DialogFont.family()));
    return preview;
}

// The dialog opens on the stamp's font as it is drawn: the face that stands in for a family that
// is not installed, bold or not, its size in points. Accepted as it opened, it changes nothing.
void TMainPage::Label7Click() {
    const QFontInfo drawn(PreviewFont());
    QFont shown(drawn.family());
    shown.setBold(DialogFont.bold());
    shown.setItalic(DialogFont.italic());
    // The face's own style name: the dialog matches it against its list, which a translated
    // name ("Bold" in Persian) would not match.
    shown.setStyleName(drawn.styleName());
    shown.setUnderline(DialogFont.underline());
    shown.setStrikeOut(DialogFont.strikeOut());
    shown.setPointSizeF(DialogFont.pixelSize() > 0 ? DialogFont.pixelSize() * 72.0 / 96.0
                                                   : DialogFont.pointSizeF());
    FontDialog->setCurrentFont(shown);
    const QFont offered = FontDialog->currentFont();
    if (FontDialog->exec() == QDialog::Accepted && FontDialog->selectedFont() != offered) {
        DialogFont = FontDialog->selectedFont();
    }
    RefreshPreview();
    emit SettingsChanged();
}

void TMainPage::Label25Click() {
    ColorDialog->setCurrentColor(DialogColor);
    if (ColorDialog->exec() == QDialog::Accepted) {
        DialogColor = ColorDialog->selectedColor();
    }
    RefreshPreview();
    emit SettingsChanged();
}

}  // namespace stampora
