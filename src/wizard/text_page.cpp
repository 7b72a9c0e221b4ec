// Page 2 of the wizard: where the stamp stands, the date of a photo without one, and what the
// stamp says.

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <array>

#include "window_kit/fitted_label.h"
#include "calendar/stamp_text.h"
#include "wizard/main_page.h"
#include "window_kit/wizard_look.h"

namespace stampora {

namespace {

// The fixed date and time of the sample line.
constexpr StampDateTime PreviewSample{1393, 12, 10, 11, 10, 10};

// The item Add appends for each entry of SelectedObj.
struct BuilderItem {
    StampItemKind Kind;
    const char16_t* Text;  // for a fixed text; entry 0 takes TheTxt's instead
};
// The row number is the link to SelectedObj: Button1Click looks up the list's current index here,
// so both must keep the same 19 entries in the same order. Index 8, for example, is "/" in the
// list and {ikText, u"/"} here. A new entry goes into both at the same place.
constexpr std::array<BuilderItem, 19> BuilderItems = {{{ikText, nullptr},
                                                       {ikDay, nullptr},
                                                       {ikMonth, nullptr},
                                                       {ikMonthName, nullptr},
                                                       {ikYear, nullptr},
                                                       {ikHour, nullptr},
                                                       {ikMinute, nullptr},
                                                       {ikSecond, nullptr},
                                                       {ikText, u"/"},
                                                       {ikText, u":"},
                                                       {ikText, u"-"},
                                                       {ikWeekday, nullptr},
                                                       {ikYear2, nullptr},
                                                       {ikMonth2, nullptr},
                                                       {ikDay2, nullptr},
                                                       {ikGYear, nullptr},
                                                       {ikGMonth, nullptr},
                                                       {ikGDay, nullptr},
                                                       {ikGMonthName, nullptr}}};

// Range comes before value because QSpinBox clamps a value to the range it has at that moment.
// With the default range of 0 to 99, the year field's 1393 would be cut to 99. The page owns the
// spin box as its parent.
QSpinBox* SpinEdit(QWidget* page, const QRect& place, int minimum, int maximum, int value) {
    auto* spin = new QSpinBox(page);
    spin->setGeometry(place);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    spin->setLayoutDirection(Qt::LeftToRight);
    return spin;
}

// Adding entries to an empty list makes the first one current, so entry 0 is each list's start
// choice. Handlers are connected after this returns and therefore do not see that first change.
QComboBox* ChoiceList(QWidget* page, const QRect& place, const QStringList& entries) {
    auto* list = new QComboBox(page);
    list->setGeometry(place);
    list->addItems(entries);
    return list;
}

QLineEdit* MarginField(QWidget* page, const QString& text, const QRect& place) {
    auto* field = new QLineEdit(text, page);
    field->setGeometry(place);
    MakeDigitField(field, 2);
    return field;
}

}  // namespace

// Builds the page once, inside TextSetGroup, which must exist already. The order of the steps
// matters: several positions are worked out from controls placed earlier, handlers are connected
// only after the controls they touch exist, and the tab order at the end uses pointers that the
// three helper builders set.
void TMainPage::BuildTextPage() {
    QWidget* page = TextSetGroup;
    page->hide();

    Panel2 = new QLabel(QStringLiteral("محل قرارگیری متن در تصویر"), page);
    Panel2->setGeometry(354, 19, 211, 83);
    Panel2->setAlignment(Qt::AlignCenter);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The two edge buttons are children of Panel2, so their coordinates count from the panel's
    // corner and not from the page's.
    LTopLeft = new QRadioButton(QStringLiteral("بالای تصویر"), Panel2);
    LTopLeft->setGeometry(1, 2, 88, 17);
    LDownLeft = new QRadioButton(QStringLiteral("پایین تصویر"), Panel2);
    LDownLeft->setGeometry(1, 64, 72, 17);
    // The given widths, 88 and 72, are minimums: a button whose caption needs more in the current
    // font is widened so that the text is not cut off.
    for (QRadioButton* button : {LTopLeft, LDownLeft}) {
        button->setLayoutDirection(Qt::LeftToRight);
        button->resize(std::max(button->width(), button->sizeHint().width()), button->height());
    }
    LDownLeft->setChecked(true);
    auto* edges = new QButtonGroup(this);
    edges->addButton(LTopLeft);
    edges->addButton(LDownLeft);

    Label14 = new FittedLabel(QStringLiteral("اندازه حاشیه نسبت به پایین (یا بالا) "), page,
                              QPoint(147, 35));
    FromTopMarg = MarginField(page, QStringLiteral("15"), {80, 35, 24, 14});
    Label18 = new FittedLabel(QStringLiteral("%"), page, QPoint(63, 35));
    Label15 =
        new FittedLabel(QStringLiteral("اندازه حاشیه نسبت به چپ (یا راست)"), page, QPoint(139, 65));
    FromLeftMarg = MarginField(page, QStringLiteral("5"), {80, 66, 24, 14});
    Label19 = new FittedLabel(QStringLiteral("%"), page, QPoint(63, 65));

    Label2 = new FittedLabel(
        QStringLiteral("*. این برنامه از طریق اطلاعات موجود در عکس تاریخ را بدست می آورد، در صورت "
                       "عدم وجود این اطلاعات از چه تاریخی استفاده شود ؟"),
        page, QPoint(42, 111));
    TextOptIfNoDate =
        ChoiceList(page, {401, 140, 239, 21},
                   {QStringLiteral("تاریخ آخرین دستکاری فایل"), QStringLiteral("تاریخ ایجاد فایل"),
                    QStringLiteral("تاریخ آخرین دسترسی به فایل"),
                    QStringLiteral("تاریخ فعلی سیستم"), QStringLiteral("ورود ساعت و تاریخ")});
    Label21 = new FittedLabel(QStringLiteral("روز:"), page, QPoint(366, 143));
    // The range allows 31 for any month, as a spin box knows nothing of its neighbour; CnDayChange
    // brings the day down to 30 where the month calls for it.
    CnDay = SpinEdit(page, {326, 140, 43, 22}, 1, 31, 1);
    Label22 = new FittedLabel(QStringLiteral("ماه:"), page, QPoint(302, 143));
    CnMonth = SpinEdit(page, {259, 140, 37, 22}, 1, 12, 1);
    Label23 = new FittedLabel(QStringLiteral("سال:"), page, QPoint(228, 143));
    CnYear = SpinEdit(page, {169, 140, 53, 22}, 1, 9999, 1393);
    Label24 = new FittedLabel(QStringLiteral("ساعت:"), page, QPoint(123, 143));
    CnHour = SpinEdit(page, {78, 140, 39, 22}, 0, 23, 0);
    Label20 = new FittedLabel(QStringLiteral("دقیقه:"), page, QPoint(42, 143));
    CnMinute = SpinEdit(page, {3, 140, 38, 22}, 0, 59, 0);
    for (FittedLabel* label : {Label20, Label21, Label22, Label23, Label24}) {
        label->raise();  // "روز:" reaches over the day field's edge by a few pixels
    }
    // Matches the list's first entry, which needs no typed date. It must come after all ten
    // controls are created, since ShowTypedDate uses every one of them.
    ShowTypedDate(false);
    // Fields are named for screen readers by the caption that stands beside them.
    Label14->setBuddy(FromTopMarg);
    Label15->setBuddy(FromLeftMarg);
    Label21->setBuddy(CnDay);
    Label22->setBuddy(CnMonth);
    Label23->setBuddy(CnYear);
    Label24->setBuddy(CnHour);
    Label20->setBuddy(CnMinute);
    // A list's change handler runs when the user picks an entry, the current one included.
    connect(TextOptIfNoDate, &QComboBox::activated, this, &TMainPage::TextOptIfNoDateChange);
    // textChanged also fires while the user is typing and when the field is emptied, which is why
    // CnDayChange checks for empty text first.
    connect(CnDay, &QSpinBox::textChanged, this, &TMainPage::CnDayChange);

    RadioButton1 = new QRadioButton(QStringLiteral("استفاده از متن آماده"), page);
    RadioButton1->setGeometry(520, 185, 120, 17);
    // Checked before toggled is connected, so RadioButton1Click does not run here. It would reach
    // for the builder's controls, SampleTxt and PreDefinedTextList, none of which is created yet.
    // It also means that this step does not fill Template.
    RadioButton1->setChecked(true);
    // The index of the entry is what ApplyReadyMadeTemplate receives, so the order of these texts
    // is part of the logic, not just of the look.
    PreDefinedTextList =
        ChoiceList(page, {80, 181, 434, 21},
                   {QStringLiteral("تاریخ و ساعت بصورت : روز  نام ماه  سال - دقیقه:ساعت"),
                    QStringLiteral("تاریخ و ساعت بصورت : روز / ماه / سال - دقیقه:ساعت"),
                    QStringLiteral("فقط تاریخ بصورت : روز / ماه / سال"),
                    QStringLiteral("فقط تاریخ بصورت : روز  نام ماه  سال"),
                    QStringLiteral("فقط تاریخ بصورت : نام ماه   سال")});
    RadioButton3 =
        new QRadioButton(QStringLiteral("حالت پیشرفته - در این حالت متن مورد را نظر را با اضافه "
                                        "کردن آیتم های مورد نظر و ترتیب دلخواه ایجاد کنید."),
                         page);
    RadioButton3->setGeometry(104, 208, 536, 17);
    // The alignment buttons made later have the same parent page. Without groups of their own, Qt
    // would treat all of these radio buttons as one exclusive set, and choosing an alignment would
    // switch off the text mode.
    auto* modes = new QButtonGroup(this);
    modes->addButton(RadioButton1);
    modes->addButton(RadioButton3);
    // A change of mode makes both buttons emit toggled, one with false and one with true; only the
    // button switched on acts. The signal also comes when code calls setChecked with a new state,
    // so the mode's handler runs then too.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            RadioButton1Click();
        }
    });
    // Clicking this button while it is already on emits no toggled. That matters because
    // RadioButton3Click empties Template, and a second click would otherwise discard the items
    // added so far.
    connect(RadioButton3, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            RadioButton3Click();
        }
    });
    connect(PreDefinedTextList, &QComboBox::activated, this, &TMainPage::PreDefinedTextListChange);

    // Entry n here is row n of BuilderItems, and only the position connects them; the captions are
    // never compared.
    SelectedObj =
        ChoiceList(page, {495, 231, 145, 21},
                   {QStringLiteral("متن دلخواه"), QStringLiteral("روز"), QStringLiteral("ماه"),
                    QStringLiteral("نام ماه"), QStringLiteral("سال"), QStringLiteral("ساعت"),
                    QStringLiteral("دقیقه"), QStringLiteral("ثانیه"), QStringLiteral("/"),
                    QStringLiteral(":"), QStringLiteral("-"), QStringLiteral("روز هفته"),
                    QStringLiteral("سال دو رقمی"), QStringLiteral("ماه دو رقمی"),
                    QStringLiteral("روز دو رقمی"), QStringLiteral("سال میلادی"),
                    QStringLiteral("ماه میلادی"), QStringLiteral("روز میلادی"),
                    QStringLiteral("نام ماه میلادی")});
    Button1 = new QPushButton(QStringLiteral("افزودن"), page);
    Button1->setGeometry(414, 231, 75, 21);
    Label13 = new FittedLabel(QStringLiteral("متن دلخواه : "), page, QPoint(346, 232));
    TheTxt = new QLineEdit(page);
    TheTxt->setGeometry(192, 231, 148, 14);
    TheTxt->setMaxLength(255);
    TheTxt->setFrame(false);
    SetBackground(TheTxt, ScrollBarGrey);
    Label13->setBuddy(TheTxt);
    Label16 = new FittedLabel(QStringLiteral("نمونه : "), page, QPoint(606, 264));
    // "-" is also a mark: the handler of MonthNamesList takes it to mean that no sample has been
    // composed and leaves the label alone.
    SampleTxt = new FittedLabel(QStringLiteral("-"), page, QPoint(577, 264));
    Button2 = new QPushButton(QStringLiteral("< حذف"), page);
    Button2->setGeometry(29, 259, 75, 18);
    ShowBuilder(false);
    connect(Button1, &QPushButton::clicked, this, &TMainPage::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMainPage::Button2Click);

    Label3 = new FittedLabel(
        QStringLiteral(
            "*. در حالت پیشرفته می توانید متن دلخواه و همچنین ترتیب دلخواه را ایجاد کنید."),
        page, QPoint(287, 306));
    // The 32 is written into the text, while Button1Click tests MaxStampItems. A change of the
    // limit has to be made in both places.
    Label4 = new FittedLabel(QStringLiteral("*. حداکثر 32 آیتم می توان ایجاد کرد."), page,
                             QPoint(478, 325));
    ExactCalendar = new QCheckBox(QStringLiteral("استفاده از تقویم دقیق (چرخه 33 ساله)"), page);
    // adjustSize must come before move, because the row is laid out from the right by real widths.
    // If this box is 200 wide it starts at 440 and ends at 640; an Upright 150 wide then starts at
    // 440 - 24 - 150 = 266.
    ExactCalendar->adjustSize();
    ExactCalendar->move(640 - ExactCalendar->width(), 283);
    Upright = new QCheckBox(
        QStringLiteral("مهر ایستاده در عکس‌های چرخیده"), page);
    Upright->setChecked(true);
    Upright->adjustSize();
    Upright->move(ExactCalendar->x() - 24 - Upright->width(), 283);
    // Has to follow the placing of Upright, whose x it reads to find room for DateFromName.
    BuildDateOptions();
    BuildAlignment();
    // Left of the builder's text field, shown in both modes: the ready-made texts name months too.
    MonthNamesCaption =
        new FittedLabel(QStringLiteral("نام ماه‌ها:"), page, QRect{120, 235, 66, 13});
    MonthNamesList = ChoiceList(page, {8, 231, 116, 21},
                                {QStringLiteral("ایران"), QStringLiteral("دری (افغانستان)"),
                                 QStringLiteral("پښتو (افغانستان)")});
    MonthNamesCaption->setBuddy(MonthNamesList);
    // Unlike activated, currentIndexChanged also reports an index set by code, so a sample on show
    // follows that as well. Connecting after the entries are added keeps the first selection from
    // calling ShowSample during the build.
    connect(MonthNamesList, &QComboBox::currentIndexChanged, this, [this] {
        if (SampleTxt->text() != QStringLiteral("-")) {
            ShowSample();
        }
    });
    BuildStrip();

    QWidget* order[] = {LTopLeft,     LDownLeft,     RadioButton1, PreDefinedTextList,
                        RadioButton3, SelectedObj,   Button1,      TheTxt,
                        Button2,      FromTopMarg,   FromLeftMarg, AlignLeft,
                        AlignRight,   AlignCenter,   TextOptIfNoDate,
                        CnDay,        CnMonth,       CnYear,       CnHour,
                        CnMinute,     ExactCalendar, Upright,      DateFromName,
                        ShiftDirection, ShiftDays, ShiftHours, ShiftMinutes, MonthNamesList,
                        StripBelow, StripColorList};
    // Each call links one neighbouring pair, so the whole array becomes a single chain. A new
    // control on the page needs a place in it, or Tab reaches it by its order of creation instead.
    for (size_t i = 1; i < std::size(order); ++i) {
        setTabOrder(order[i - 1], order[i]);
    }
}

// Left of the calendar and the upright stamp, the date in a photo's name; at the foot of the page,
// left of the last hint, the camera's clock put right.
void TMainPage::BuildDateOptions() {
    QWidget* page = TextSetGroup;
    DateFromName = new QCheckBox(
        QStringLiteral("خواندن تاریخ از نام فایل، اگر عکس تاریخ نداشت"), page);
    DateFromName->adjustSize();
    // The box ends 16 pixels left of Upright, but never starts left of 3. With Upright at 266 and
    // a width of 300 the sum gives -50, so 3 is used.
    DateFromName->move(std::max(3, Upright->x() - 16 - DateFromName->width()), 283);

    // From the right: the caption, forward or back, the days, then hours : minutes.
    ShiftCaption = new FittedLabel(QStringLiteral("تصحیح ساعت دوربین:"), page, {360, 328, 105, 13});
    ShiftDirection = ChoiceList(page, {292, 324, 60, 21},
                                {QStringLiteral("به جلو"), QStringLiteral("به عقب")});
    // The amounts cannot be negative; the sign of the correction lies in ShiftDirection alone, and
    // the two must be read together.
    ShiftDays = SpinEdit(page, {240, 324, 46, 21}, 0, 3650, 0);
    ShiftDaysCaption = new FittedLabel(QStringLiteral("روز و"), page, {200, 328, 36, 13});
    // Minutes stand to the right of the hours, at 150 against 100, so that the pair reads
    // hours:minutes from left to right although the row itself runs from the right.
    ShiftMinutes = SpinEdit(page, {150, 324, 40, 21}, 0, 59, 0);
    ShiftColon = new FittedLabel(QStringLiteral(":"), page, {143, 328, 4, 13});
    ShiftHours = SpinEdit(page, {100, 324, 40, 21}, 0, 23, 0);
    ShiftCaption->setBuddy(ShiftDirection);
    ShiftDaysCaption->setBuddy(ShiftDays);
    // The colon between these two fields is no caption to name them by, so their names for screen
    // readers are set directly.
    ShiftHours->setAccessibleName(QStringLiteral("ساعت تصحیح"));
    ShiftMinutes->setAccessibleName(QStringLiteral("دقیقه تصحیح"));
}

// Under the horizontal margin, which counts from the edge they name, the three ways of placing
// the line across the picture.
void TMainPage::BuildAlignment() {
    QWidget* page = TextSetGroup;
    AlignLeft = new QRadioButton(QStringLiteral("چپ‌چین"), page);
    AlignRight = new QRadioButton(QStringLiteral("راست‌چین"), page);
    AlignCenter = new QRadioButton(QStringLiteral("وسط‌چین"), page);
    auto* alignments = new QButtonGroup(this);
    // The right edge of the next button. Each one ends 16 pixels left of the one before: with
    // widths of 60, the first starts at 285, the second ends at 269 and starts at 209.
    int right = 345;
    for (QRadioButton* button : {AlignLeft, AlignRight, AlignCenter}) {
        button->adjustSize();
        button->move(right - button->width(), 86);
        right = button->x() - 16;
        alignments->addButton(button);
    }
    AlignLeft->setChecked(true);
}

// Under the list of where a date without EXIF comes from: the band under the picture, and its
// colour; the last entry opens the colour dialog.
void TMainPage::BuildStrip() {
    QWidget* page = TextSetGroup;
    StripBelow = new QCheckBox(QStringLiteral("روی نواری زیر عکس"), page);
    StripBelow->adjustSize();
    // Left of the fallback's list, where the row has room.
    StripBelow->move(392 - StripBelow->width(), 142);
    StripColorList = ChoiceList(page, {StripBelow->x() - 104, 140, 96, 21},
                                {QStringLiteral("سفید"), QStringLiteral("سیاه"),
                                 QStringLiteral("رنگ دلخواه...")});
    StripColorList->setAccessibleName(QStringLiteral("رنگ نوار"));
    // activated fires even when the current entry is picked again, so a user who already has a
    // custom colour can reopen the dialog through the same entry.
    connect(StripColorList, &QComboBox::activated, this, [this](int index) {
        if (index != 2) {
            return;
        }
        // open() returns at once, so the dialog lives on the heap, deletes itself when closed and
        // reports through colorSelected. If it is cancelled that signal does not come: StripColor
        // keeps its value, while the list stays on the custom entry.
        auto* dialog = new QColorDialog(StripColor, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& colour) {
            StripColor = colour;
            // The colour is held in a member and not in a control, so no control's own signal
            // tells of the change. It is sent after the assignment so that listeners read the new
            // colour.
            emit SettingsChanged();
        });
        dialog->open();
    });
}

void TMainPage::ShowBuilder(bool shown) {
    for (QWidget* part : std::initializer_list<QWidget*>{SelectedObj, Button1, Label13, TheTxt,
                                                         Button2, Label16, SampleTxt}) {
        part->setVisible(shown);
    }
}

// Changes visibility only: a date typed earlier keeps its values while hidden and is there again
// when the fields return.
void TMainPage::ShowTypedDate(bool shown) {
    for (QWidget* part :
         std::initializer_list<QWidget*>{Label20, Label21, Label22, Label23, Label24, CnMinute,
                                         CnHour, CnYear, CnMonth, CnDay}) {
        part->setVisible(shown);
    }
}

// The index is cast straight to MonthNameSet, so the entries of MonthNamesList must follow the
// order of that enum. PersianDigits and TwoDigitTime are not made by this page's builders and must
// exist before a sample is composed.
StampTextForm TMainPage::SampleForm() const {
    return {.PersianDigits = PersianDigits->isChecked(),
            .TwoDigitTime = TwoDigitTime->isChecked(),
            .MonthNames = static_cast<MonthNameSet>(MonthNamesList->currentIndex())};
}

void TMainPage::ShowSample() {
    SampleTxt->setText(
        QString::fromStdU16String(ComposeStampText(Template, PreviewSample, SampleForm())));
}

// Returning to the ready-made texts drops whatever was built by hand, as the list's current entry
// is applied to Template again. Setting the label back to "-" stops a later change of month names
// from composing a sample in the hidden builder.
void TMainPage::RadioButton1Click() {
    ShowBuilder(false);
    SampleTxt->setText(QStringLiteral("-"));
    PreDefinedTextListChange();
}

// The builder starts from no items, not from the ready-made text chosen before. The label needs no
// reset, because it holds "-" from the build or from RadioButton1Click.
void TMainPage::RadioButton3Click() {
    ClearStampTemplate(Template);
    ShowBuilder(true);
}

void TMainPage::PreDefinedTextListChange() {
    ApplyReadyMadeTemplate(Template, PreDefinedTextList->currentIndex());
}

void TMainPage::Button1Click() {
    if (Template.ItemCount >= MaxStampItems) {
        return;
    }
    // An index of -1, a list with nothing selected, becomes a huge size_t, and at() throws instead
    // of reading outside the table.
    const auto& item = BuilderItems.at(static_cast<size_t>(SelectedObj->currentIndex()));
    // Three cases: a row with its own text uses it (index 8 gives "/"), row 0 takes what is typed
    // in TheTxt, and the rest pass an empty text because their kind alone says what to print.
    const std::u16string text = item.Text != nullptr
                                    ? std::u16string(item.Text)
                                    : (item.Kind == ikText ? TheTxt->text().toStdU16String() : u"");
    AppendStampItem(Template, item.Kind, text);
    ShowSample();
}

void TMainPage::Button2Click() {
    // With no items there is nothing to take off, and the sample is left as it stands. Otherwise
    // items go from the end only, so changing an early one means removing those after it.
    if (Template.ItemCount == 0) {
        return;
    }
    RemoveLastStampItem(Template);
    ShowSample();
}

// Connected to activated, which comes only from the user. Code that sets the list's index has to
// call this itself, or the date fields keep their old visibility.
void TMainPage::TextOptIfNoDateChange() {
    // The list's entries stand in the order of FallbackSource.
    ShowTypedDate(TextOptIfNoDate->currentIndex() == static_cast<int>(FallbackSource::TypedDate));
}

void TMainPage::CnDayChange() {
    // An emptied spin box can still return its earlier number from value(), so without this check
    // the day could be rewritten while the user is between deleting and typing.
    if (CnMonth->cleanText().isEmpty() || CnDay->cleanText().isEmpty()) {
        return;
    }
    // In the Persian calendar only the first six months have 31 days. Month 7 with day 31 becomes
    // 30, while month 6 keeps 31. setValue triggers this handler once more, which then finds 30
    // and stops. The length of month 12 in a common year is not checked here.
    if (CnMonth->value() > 6 && CnDay->value() == 31) {
        CnDay->setValue(30);
    }
}

}  // namespace stampora
