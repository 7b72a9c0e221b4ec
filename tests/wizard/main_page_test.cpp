// The wizard as real widgets: its texts and places, its pages, its handlers and a whole cycle of
// runs with the progress window.

#include "wizard/main_page.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "window_kit/fitted_label.h"
#include "batch/progress_window.h"
#include "stamping/codec/jpeg_decoder.h"
#include "support/fake_wizard.h"
#include "stamping/film_look.h"
#include "support/test_support.h"
#include "window_kit/path_text.h"
#include "window_kit/persian_text.h"
#include "window_kit/pressable_labels.h"
#include "window_kit/wizard_look.h"
#include "wizard/remembered_choices.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ListFiles;
using testing::SharedPhoto;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WaitUntil;
using testing::WriteFlatJpeg;

// Panel1 carries one of these two captions: the first on pages 1 and 2, the second on page 3,
// where a click asks for a run instead of turning the page.
const QString NextCaption = QStringLiteral("بعدی");
const QString RunCaption = QStringLiteral("اجرا");

// The casts are tried in turn, and qobject_cast also matches subclasses, so check boxes and radio
// buttons are both read as QAbstractButton. A widget of another kind, such as a combo box or a
// spin box, gives an empty string.
QString TextOf(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        return field->text();
    }
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        return box->title();
    }
    return {};
}

// Entries come back in list order. The tests below pick entries by index, so the comparisons made
// with this function also fix what those indices mean.
QStringList EntriesOf(QComboBox* list) {
    QStringList entries;
    for (int i = 0; i < list->count(); ++i) {
        entries << list->itemText(i);
    }
    return entries;
}

// Reads the WindowText role of the widget's own palette. A colour set through another role would
// not be seen here; the background tests read QPalette::Window instead.
QColor TextColorOf(QWidget* widget) {
    return widget->palette().color(QPalette::WindowText);
}

// Runs the action once the next modal dialog is up, then lets the caller's exec return.
void WhenModal(std::function<void(QWidget*)> action) {
    // The zero timer fires when an event loop next runs, which is the loop inside the dialog's own
    // exec. So WhenModal has to be called before the call that opens the dialog. The action is
    // captured by value because this function has returned by then; whatever the action itself
    // holds by reference must live until the dialog has closed.
    QTimer::singleShot(0, [action] {
        // A failed ASSERT returns from this lambda, not from the test, so after a failed wait the
        // action is skipped and the test goes on.
        ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        action(QApplication::activeModalWidget());
    });
}

// The user picks an entry of a drop-down list.
void Pick(QComboBox* list, int entry) {
    // The index is set first, so that a handler of activated finds the new entry already current.
    // Qt does not send activated for a change made from code, and setCurrentIndex sends nothing
    // when the entry is already current, so the signal is emitted by hand.
    list->setCurrentIndex(entry);
    emit list->activated(entry);
}

// The press and release go straight to the widget, at its centre, so this also works on a page
// that has not been shown and on a panel that is hidden.
void ClickPanel(QWidget* panel) {
    QTest::mouseClick(panel, Qt::LeftButton);
}

TEST(TMainPage, HoldsTheDesignsTextsInTheirPlaces) {
    TMainPage page(nullptr);
    struct Case {
        QWidget* widget;
        QString text;
        QRect place;  // a width of 0: the label sizes itself from this left edge
    };
    // Places are relative to each widget's parent, as geometry() gives them, so widgets with
    // different parents may repeat coordinates. The three page groups share one rectangle because
    // one of them is shown at a time. An empty text leaves the caption unchecked, and a width of 0
    // leaves the size unchecked.
    const Case cases[] = {
        {page.Label1, QStringLiteral("مراحل:"), {630, 8, 0, 0}},
        {page.Page1, QStringLiteral("1- انتخاب نوع قلم"), {495, 8, 0, 0}},
        {page.Page2, QStringLiteral("2- انتخاب متن و محل موردنظر"), {305, 8, 0, 0}},
        {page.Page3, QStringLiteral("3- انتخاب فایل ها"), {161, 8, 0, 0}},
        {page.Label9, QStringLiteral("درباره..."), {8, 8, 0, 0}},
        {page.FontGroup, QStringLiteral("تنظیمات قلم "), {8, 46, 667, 365}},
        {page.TextSetGroup, QStringLiteral("انتخاب متن و محل موردنظر "), {8, 46, 667, 365}},
        {page.FileGroup, QStringLiteral("انتخاب فایل ها"), {8, 46, 667, 365}},
        {page.Panel1, QStringLiteral("بعدی"), {8, 417, 185, 41}},
        {page.Panel3, QStringLiteral("قبلی"), {490, 417, 185, 41}},
        {page.Label7, QStringLiteral("تنظیم قلم ..."), {534, 19, 0, 0}},
        {page.Label25, QStringLiteral("تنظیم رنگ قلم..."), {505, 49, 0, 0}},
        {page.Label12,
         QStringLiteral("*. با انتخاب این گزینه تنظیمات مربوط به قلم را انجام دهید."),
         {87, 25, 0, 0}},
        {page.Label8,
         QStringLiteral("*. ترجیحا از قلم های فارسی مانند قلم های سری B استفاده کنید."),
         {42, 47, 0, 0}},
        {page.Label6, QStringLiteral("نام قلم:"), {605, 96, 0, 0}},
        {page.tbFontName, QStringLiteral("B Zar"), {468, 93, 106, 16}},
        {page.AutoSize, QStringLiteral("اندازه خودکار با نسبت"), {520, 130, 0, 0}},
        {page.AutoSizeAmount, QStringLiteral("2"), {497, 128, 17, 16}},
        {page.Label10,
         QStringLiteral("*. با استفاده از اندازه خودکار قلم متناسب با اندازه عکس تنظیم   می شود."),
         {3, 131, 0, 0}},
        {page.TextPreview, QStringLiteral("پیش نمایش"), {520, 208, 0, 0}},
        {page.ClPreview, {}, {43, 197, 178, 36}},
        {page.Panel2, QStringLiteral("محل قرارگیری متن در تصویر"), {354, 19, 211, 83}},
        {page.LTopLeft, QStringLiteral("بالای تصویر"), {1, 2, 0, 0}},
        {page.LDownLeft, QStringLiteral("پایین تصویر"), {1, 64, 0, 0}},
        {page.Label14, QStringLiteral("اندازه حاشیه نسبت به پایین (یا بالا) "), {147, 35, 0, 0}},
        {page.FromTopMarg, QStringLiteral("15"), {80, 35, 24, 14}},
        {page.Label18, QStringLiteral("%"), {63, 35, 0, 0}},
        {page.Label15, QStringLiteral("اندازه حاشیه نسبت به چپ (یا راست)"), {139, 65, 0, 0}},
        {page.FromLeftMarg, QStringLiteral("5"), {80, 66, 24, 14}},
        {page.Label19, QStringLiteral("%"), {63, 65, 0, 0}},
        {page.Label2,
         QStringLiteral("*. این برنامه از طریق اطلاعات موجود در عکس تاریخ را بدست می آورد، در صورت "
                        "عدم وجود این اطلاعات از چه تاریخی استفاده شود ؟"),
         {42, 111, 0, 0}},
        {page.TextOptIfNoDate, {}, {401, 140, 239, 21}},
        {page.Label21, QStringLiteral("روز:"), {366, 143, 0, 0}},
        {page.CnDay, {}, {326, 140, 43, 22}},
        {page.Label22, QStringLiteral("ماه:"), {302, 143, 0, 0}},
        {page.CnMonth, {}, {259, 140, 37, 22}},
        {page.Label23, QStringLiteral("سال:"), {228, 143, 0, 0}},
        {page.CnYear, {}, {169, 140, 53, 22}},
        {page.Label24, QStringLiteral("ساعت:"), {123, 143, 0, 0}},
        {page.CnHour, {}, {78, 140, 39, 22}},
        {page.Label20, QStringLiteral("دقیقه:"), {42, 143, 0, 0}},
        {page.CnMinute, {}, {3, 140, 38, 22}},
        {page.RadioButton1, QStringLiteral("استفاده از متن آماده"), {520, 185, 120, 17}},
        {page.PreDefinedTextList, {}, {80, 181, 434, 21}},
        {page.RadioButton3,
         QStringLiteral("حالت پیشرفته - در این حالت متن مورد را نظر را با اضافه کردن آیتم های مورد "
                        "نظر و ترتیب دلخواه ایجاد کنید."),
         {104, 208, 536, 17}},
        {page.SelectedObj, {}, {495, 231, 145, 21}},
        {page.Button1, QStringLiteral("افزودن"), {414, 231, 75, 21}},
        {page.Label13, QStringLiteral("متن دلخواه : "), {346, 232, 0, 0}},
        {page.TheTxt, {}, {192, 231, 148, 14}},
        {page.Label16, QStringLiteral("نمونه : "), {606, 264, 0, 0}},
        {page.SampleTxt, QStringLiteral("-"), {577, 264, 0, 0}},
        {page.Button2, QStringLiteral("< حذف"), {29, 259, 75, 18}},
        {page.MonthNamesList, {}, {8, 231, 116, 21}},
        {page.Label3,
         QStringLiteral(
             "*. در حالت پیشرفته می توانید متن دلخواه و همچنین ترتیب دلخواه را ایجاد کنید."),
         {287, 306, 0, 0}},
        {page.Label4, QStringLiteral("*. حداکثر 32 آیتم می توان ایجاد کرد."), {478, 325, 0, 0}},
        {page.Button4, QStringLiteral("افزودن پوشه"), {217, 13, 129, 25}},
        {page.Button3, QStringLiteral("حذف مورد انتخابی"), {17, 13, 130, 25}},
        {page.ClearList, QStringLiteral("پاک کردن کامل لیست"), {542, 25, 0, 0}},
        {page.ToMarkList, {}, {15, 44, 625, 169}},
        {page.InNewPath, QStringLiteral("ایجاد فایل خروجی در مسیر جدید"), {459, 219, 0, 0}},
        {page.OverWrite,
         QStringLiteral("بازنویسی فایل های اصلی و حذف فایل اصلی "),
         {227, 219, 0, 0}},
        {page.NearOrig, QStringLiteral("خروجی در کنار فایل اصلی با نام جدید"), {15, 219, 0, 0}},
        {page.Label5, QStringLiteral("انتخاب مسیر خروجی "), {544, 245, 0, 0}},
        {page.RunAfterFinish, QStringLiteral("اجرای پوشه خروجی پس از اتمام کار"), {432, 266, 0, 0}},
        {page.Label26,
         QStringLiteral("*. می توانید فایل ها و پوشه های مورد نظر را به داخل برنامه بکشید و رها "
                        "کنید تا به لیست اضافه شود."),
         {180, 306, 0, 0}},
        {page.Label29,
         QStringLiteral(
             "*. در صورت وجود فایل همنام فایل جدید جایگزین خواهد شد و فایل قبلی حذف می شود."),
         {245, 344, 0, 0}},
    };
    for (const auto& c : cases) {
        // The class name and caption identify the row in a failure message, since the loop would
        // otherwise report the same source position for every row.
        const std::string name =
            c.widget->metaObject()->className() + std::string(" ") + c.text.toStdString();
        if (!c.text.isEmpty()) {
            EXPECT_EQ(TextOf(c.widget), c.text) << name;
        }
        // The top left corner is compared in every row, the size only where the row gives one: a
        // label that sizes itself depends on the font metrics of the machine.
        const QRect place = c.widget->geometry();
        EXPECT_EQ(place.topLeft(), c.place.topLeft()) << name;
        if (c.place.width() > 0) {
            EXPECT_EQ(place.size(), c.place.size()) << name;
        }
    }
    // The hint names HEIC beside JPEG, and keeps the right edge its design gave the JPEG one.
    EXPECT_EQ(TextOf(page.Label28), QStringLiteral("*. تنها عکس‌های ") +
                                        LeftToRightRun(QStringLiteral("JPEG")) +
                                        QStringLiteral(" و ") +
                                        LeftToRightRun(QStringLiteral("HEIC")) +
                                        QStringLiteral(" پردازش خواهد شد"));
    // The designed label below has to be measured in the same font as the real one, or the two
    // right edges could not be compared.
    const QFont hintFont = page.Label28->font();
    // The right edge of the earlier caption depends on font metrics, so it is measured from a
    // label built at the design's position (461, 325) and not written as a number. In
    // right-to-left text the right edge is where reading starts; a caption of another width
    // therefore moves the left edge, which is why x is not compared with 461.
    const FittedLabel designed(QStringLiteral("*. تنها فایل‌های ") +
                                   LeftToRightRun(QStringLiteral("Jpg")) +
                                   QStringLiteral(" پردازش خواهد شد"),
                               nullptr, QPoint(461, 325), Qt::RightToLeft, &hintFont);
    EXPECT_EQ(page.Label28->geometry().right(), designed.geometry().right());
    EXPECT_EQ(page.Label28->y(), 325);
    // Order matters to the other tests: entry 4, the typed date, is the one that shows the date
    // fields, and entry 0 hides them again.
    EXPECT_EQ(
        EntriesOf(page.TextOptIfNoDate),
        QStringList({QStringLiteral("تاریخ آخرین دستکاری فایل"), QStringLiteral("تاریخ ایجاد فایل"),
                     QStringLiteral("تاریخ آخرین دسترسی به فایل"),
                     QStringLiteral("تاریخ فعلی سیستم"), QStringLiteral("ورود ساعت و تاریخ")}));
    // By index these give templates of different lengths, which later tests count: entry 0 has 7
    // items, entry 2 has 5 (day / month / year), entry 3 has 3 and entry 4 has 2.
    EXPECT_EQ(EntriesOf(page.PreDefinedTextList),
              QStringList({QStringLiteral("تاریخ و ساعت بصورت : روز  نام ماه  سال - دقیقه:ساعت"),
                           QStringLiteral("تاریخ و ساعت بصورت : روز / ماه / سال - دقیقه:ساعت"),
                           QStringLiteral("فقط تاریخ بصورت : روز / ماه / سال"),
                           QStringLiteral("فقط تاریخ بصورت : روز  نام ماه  سال"),
                           QStringLiteral("فقط تاریخ بصورت : نام ماه   سال")}));
    // The item builder's tests refer to these 19 entries by index: 0 is the free text, 1 to 7 run
    // from the day to the second, 8 to 10 are the separators, 11 is the weekday, 12 to 14 the
    // two-digit parts and 15 to 18 the Gregorian ones.
    EXPECT_EQ(EntriesOf(page.SelectedObj),
              QStringList({QStringLiteral("متن دلخواه"), QStringLiteral("روز"),
                           QStringLiteral("ماه"), QStringLiteral("نام ماه"), QStringLiteral("سال"),
                           QStringLiteral("ساعت"), QStringLiteral("دقیقه"), QStringLiteral("ثانیه"),
                           QStringLiteral("/"), QStringLiteral(":"), QStringLiteral("-"),
                           QStringLiteral("روز هفته"), QStringLiteral("سال دو رقمی"),
                           QStringLiteral("ماه دو رقمی"), QStringLiteral("روز دو رقمی"),
                           QStringLiteral("سال میلادی"), QStringLiteral("ماه میلادی"),
                           QStringLiteral("روز میلادی"), QStringLiteral("نام ماه میلادی")}));
    // The order has to match the values of MonthNameSet, because an entry's index is obtained by
    // casting that enum to int in the month names test.
    EXPECT_EQ(EntriesOf(page.MonthNamesList),
              QStringList({QStringLiteral("ایران"), QStringLiteral("دری (افغانستان)"),
                           QStringLiteral("پښتو (افغانستان)")}));
    // The buddy link ties the caption to its list, so that the list takes its accessible name and
    // keyboard shortcut from that label.
    EXPECT_EQ(page.MonthNamesCaption->buddy(), page.MonthNamesList);
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Stampora"));
    EXPECT_EQ(page.layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(page.size(), QSize(686, 468));
    // Equal minimum and maximum sizes fix the window at 686 by 468, which the absolute places in
    // the table above rely on.
    EXPECT_EQ(page.minimumSize(), page.maximumSize());
    EXPECT_FALSE(page.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(TMainPage, StartsWithTheDesignsValues) {
    TMainPage page(nullptr);
    // isHidden() is used here and not isVisible(): the window is not shown in this test, so
    // isVisible() would be false for every child, while isHidden() is true just for those hidden
    // explicitly.
    EXPECT_FALSE(page.FontGroup->isHidden());
    EXPECT_TRUE(page.TextSetGroup->isHidden());
    EXPECT_TRUE(page.FileGroup->isHidden());
    EXPECT_TRUE(page.Panel3->isHidden());
    // The expected red is computed from the page's own background, so the check holds under a
    // light or a dark palette.
    EXPECT_EQ(TextColorOf(page.Page1),
              ReadableOn(QColor(255, 0, 0), page.palette().color(QPalette::Window)));
    EXPECT_TRUE(page.AutoSize->isChecked());
    // The preview shows the stamp's own colour, so it is compared as it stands, without the
    // ReadableOn adjustment that the step labels get.
    EXPECT_EQ(TextColorOf(page.TextPreview), QColor(255, 128, 0));
    EXPECT_EQ(page.ClPreview->palette().color(QPalette::Window), QColor(255, 128, 0));
    EXPECT_TRUE(page.LDownLeft->isChecked());
    EXPECT_EQ(page.TextOptIfNoDate->currentIndex(), 0);
    EXPECT_TRUE(page.CnDay->isHidden());
    // The typed date's fields are hidden at first, yet they already hold values, and the year
    // starts at 1393.
    EXPECT_EQ(page.CnYear->value(), 1393);
    EXPECT_TRUE(page.RadioButton1->isChecked());
    EXPECT_TRUE(page.SelectedObj->isHidden());
    EXPECT_FALSE(page.ExactCalendar->isChecked());
    EXPECT_TRUE(page.Upright->isChecked());
    EXPECT_FALSE(page.Lossless->isChecked());
    EXPECT_TRUE(page.InNewPath->isChecked());
    EXPECT_TRUE(page.RunAfterFinish->isChecked());
    EXPECT_EQ(page.ToMarkList->count(), 0);
    EXPECT_EQ(page.StartRequested, 0);
    EXPECT_EQ(page.OutputFolder.filename(), "Stampora");
    // The field shows the same path that the page keeps in OutputFolder; the two have to agree
    // before the user has touched either.
    EXPECT_EQ(page.PathEdit->text().toStdString(), page.OutputFolder.string());

    // What a run reads at start is the core's own default.
    StampSettings expected;
    expected.OutputFolder = page.OutputFolder;
    // The fields compared below are a selection. The first row of
    // EachBoxChangesItsOwnSettingAndNoOther clicks nothing and compares the whole set that
    // FieldsOf lists.
    const StampSettings read = page.ReadStampSettings();
    EXPECT_EQ(read.FontFamily, expected.FontFamily);
    EXPECT_EQ(read.Bold, expected.Bold);
    EXPECT_EQ(read.FontSize, expected.FontSize);
    EXPECT_EQ(read.SizeInPoints, expected.SizeInPoints);
    EXPECT_EQ(read.ColorRgb, expected.ColorRgb);
    EXPECT_EQ(read.AutoSizeAmount, expected.AutoSizeAmount);
    EXPECT_EQ(read.Edge, expected.Edge);
    EXPECT_EQ(read.FromTopMarg, expected.FromTopMarg);
    EXPECT_EQ(read.FromLeftMarg, expected.FromLeftMarg);
    EXPECT_EQ(read.Template.ItemCount, expected.Template.ItemCount);
    EXPECT_EQ(read.Fallback, expected.Fallback);
    EXPECT_EQ(read.TypedDate, expected.TypedDate);
    EXPECT_EQ(read.Calendar, expected.Calendar);
    EXPECT_EQ(read.Where, expected.Where);
}

TEST(TMainPage, NextAndPreviousMoveBetweenThePagesAndMarkTheSteps) {
    TMainPage page(nullptr);
    // The design's red, green and black, made readable (4.5 : 1) on the window's background.
    const QColor window = page.palette().color(QPalette::Window);
    const QColor red = ReadableOn(QColor(255, 0, 0), window);
    const QColor green = ReadableOn(QColor(0, 128, 0), window);
    const QColor black = ReadableOn(QColor(0, 0, 0), window);
    // One click and the state expected after it. The panel and the group are pointers to members,
    // so the table can name widgets before it is applied to a page.
    struct Step {
        PanelButton* TMainPage::*panel;
        QGroupBox* TMainPage::*shown;
        bool previousShown;
        QString nextCaption;
        QColor page1, page2, page3;
    };
    // The rows build on each other, as one page lives through the whole loop. The first clicks
    // Panel3 on page 1, where it is hidden, and nothing may change; the last returns to page 1. A
    // step is red when current, green when done and black when still ahead, so page 3 gives green,
    // green, red. Panel1 is not clicked on page 3, since there it would ask for a run.
    const Step steps[] = {
        {&TMainPage::Panel3, &TMainPage::FontGroup, false, NextCaption, red, black, black},
        {&TMainPage::Panel1, &TMainPage::TextSetGroup, true, NextCaption, green, red, black},
        {&TMainPage::Panel1, &TMainPage::FileGroup, true, RunCaption, green, green, red},
        {&TMainPage::Panel3, &TMainPage::TextSetGroup, true, NextCaption, green, red, black},
        {&TMainPage::Panel1, &TMainPage::FileGroup, true, RunCaption, green, green, red},
        {&TMainPage::Panel3, &TMainPage::TextSetGroup, true, NextCaption, green, red, black},
        {&TMainPage::Panel3, &TMainPage::FontGroup, false, NextCaption, red, black, black},
    };
    int number = 0;
    for (const auto& step : steps) {
        ClickPanel(page.*step.panel);
        // Checking the three groups against the expected one proves that exactly one page is shown
        // after the click, not merely that the right one is.
        for (QGroupBox* group : {page.FontGroup, page.TextSetGroup, page.FileGroup}) {
            EXPECT_EQ(group->isHidden(), group != page.*step.shown) << "step " << number;
        }
        EXPECT_EQ(page.Panel3->isHidden(), !step.previousShown) << "step " << number;
        EXPECT_EQ(page.Panel1->text(), step.nextCaption) << "step " << number;
        EXPECT_EQ(TextColorOf(page.Page1), step.page1) << "step " << number;
        EXPECT_EQ(TextColorOf(page.Page2), step.page2) << "step " << number;
        EXPECT_EQ(TextColorOf(page.Page3), step.page3) << "step " << number;
        ++number;
    }
}

TEST(TMainPage, ThePanelsTurnRedUnderThePointer) {
    TMainPage page(nullptr);
    const QColor skyBlue(166, 202, 240);
    EXPECT_EQ(page.Panel1->palette().color(QPalette::Window), skyBlue);
    // The enter and leave handlers are called directly, so the result does not depend on where the
    // real pointer is.
    page.Panel1MouseEnter();
    EXPECT_EQ(page.Panel1->palette().color(QPalette::Window), QColor(255, 0, 0));
    page.Panel1MouseLeave();
    EXPECT_EQ(page.Panel1->palette().color(QPalette::Window), skyBlue);
    EXPECT_EQ(page.Panel1->focusPolicy(), Qt::TabFocus);  // a click leaves no focus frame
}

// Brings the wizard to its third page, so that the next click on Panel1 in a test is the run step.
// The window is really shown, because these tests check that it closes or stays.
class WizardRunStep : public ::testing::Test {
  protected:
    WizardRunStep() : page_(nullptr) {
        // The output folder is moved into the temporary folder before a test can reach the run
        // step, which creates it. It does not exist yet, so its presence afterwards shows that the
        // step made it.
        page_.OutputFolder = temp_ / "Stampora";
        page_.show();
        // Two clicks lead from page 1 to page 3. Neither of them asks for a run.
        ClickPanel(page_.Panel1);
        ClickPanel(page_.Panel1);
    }
    // Declared before page_, so it is built first and destroyed last: the page is gone before the
    // temporary folder is.
    TempFolder temp_;
    TMainPage page_;
};

TEST_F(WizardRunStep, WithAnEmptyListNothingHappens) {
    // The spy tells the two ways of closing apart: closing for a run must not emit ProgramEnds,
    // while closing without one does.
    QSignalSpy ends(&page_, &TMainPage::ProgramEnds);
    ClickPanel(page_.Panel1);
    EXPECT_TRUE(page_.isVisible());
    EXPECT_EQ(page_.StartRequested, 0);
    // The empty list has to be noticed before the folder is created; otherwise a click with
    // nothing to do would leave an empty folder behind.
    EXPECT_FALSE(fs::exists(page_.OutputFolder));
    EXPECT_EQ(ends.count(), 0);
}

TEST_F(WizardRunStep, WithItemsItAsksForARunCreatesTheOutputFolderAndCloses) {
    QSignalSpy ends(&page_, &TMainPage::ProgramEnds);
    page_.OverWrite->setChecked(true);  // the folder is made whatever the placement
    // The item dropped is the temporary folder itself. It holds no photos, which does not matter
    // here, as the step looks for entries in the list and the run itself is not part of this test.
    page_.WMDropFiles({temp_.Path()});
    ClickPanel(page_.Panel1);
    EXPECT_FALSE(page_.isVisible());
    // The request is left in StartRequested for the code that showed the wizard. The page closes
    // without emitting ProgramEnds, as the program goes on with the run.
    EXPECT_EQ(page_.StartRequested, 1);
    EXPECT_TRUE(fs::is_directory(page_.OutputFolder));
    EXPECT_EQ(ends.count(), 0);
}

TEST_F(WizardRunStep, AnOutputFolderWhoseParentsAreMissingIsMadeWithThem) {
    // The parent does not exist either, so making just the last folder of the path would fail; the
    // run step has to create the whole chain.
    page_.OutputFolder = temp_ / "missing" / "Stampora";
    page_.WMDropFiles({temp_.Path()});
    ClickPanel(page_.Panel1);
    EXPECT_EQ(page_.StartRequested, 1);
    EXPECT_TRUE(fs::is_directory(temp_ / "missing" / "Stampora"));
}

// A file where the folder should be: the run step says so beside the field, once, and waits.
TEST_F(WizardRunStep, AnOutputFolderThatCannotBeMadeStopsTheRunStepWithANote) {
    // A regular file takes the place of the parent, so no folder can be created below it, whatever
    // the permissions of the user who runs the test.
    testing::WriteBytes(temp_ / "taken", {1, 2, 3});
    page_.OutputFolder = temp_ / "taken" / "Stampora";
    page_.WMDropFiles({temp_.Path()});
    ClickPanel(page_.Panel1);
    EXPECT_EQ(page_.StartRequested, 0);
    EXPECT_TRUE(page_.isVisible());
    // The refusal leaves the wizard open with its list and shows the reason next to the field, so
    // the user can pick another folder or another placement and click again.
    EXPECT_TRUE(page_.OutputFolderNote->isVisible());
    EXPECT_TRUE(page_.OutputFolderNote->text().contains(QStringLiteral("ساخته نمی‌شود")));
    // Overwriting does not need it.
    page_.OverWrite->setChecked(true);
    // The note goes as soon as the placement changes, before the next click. With overwriting the
    // folder is still made where that is possible, as an earlier test shows, but a failure to make
    // it does not hold the run back.
    EXPECT_FALSE(page_.OutputFolderNote->isVisible());
    ClickPanel(page_.Panel1);
    EXPECT_EQ(page_.StartRequested, 1);
}

TEST_F(WizardRunStep, ClosingTheWizardWithNoRunAskedForEndsTheProgram) {
    QSignalSpy ends(&page_, &TMainPage::ProgramEnds);
    // Closing the window with no run asked for is how the user leaves the program, so the signal
    // has to come, and once.
    page_.close();
    EXPECT_EQ(ends.count(), 1);
    // A stray Escape must not lose the list and every setting.
    page_.show();
    // The page is shown again after its close, so the same object is still usable. The count stays
    // at 1 and the window stays up, which shows that Escape neither closes the wizard nor ends the
    // program.
    QTest::keyClick(&page_, Qt::Key_Escape);
    EXPECT_EQ(ends.count(), 1);
    EXPECT_TRUE(page_.isVisible());
}

TEST(TMainPage, TheItemBuilderComposesTheSampleLine) {
    TMainPage page(nullptr);
    // Switching to the builder shows its controls and starts from an empty template, with "-"
    // standing for a sample that has no items yet.
    page.RadioButton3->setChecked(true);
    EXPECT_FALSE(page.SelectedObj->isHidden());
    EXPECT_EQ(page.SampleTxt->text(), QStringLiteral("-"));
    EXPECT_EQ(page.Template.ItemCount, 0);

    // Adds an item as the user would: choose the entry, then press the add button. For entry 0 the
    // text comes from TheTxt, which must be filled first.
    auto add = [&](int entry) {
        page.SelectedObj->setCurrentIndex(entry);
        page.Button1->click();
    };
    // The sample is written for a fixed date, 10 Esfand 1393, and each item is followed by a
    // space. Entry 1 gives "10 "; with the slash (8) and the month (2) it becomes "10 / 12 "; the
    // month name (3) adds the word for Esfand.
    add(1);
    EXPECT_EQ(page.SampleTxt->text(), QStringLiteral("10 "));
    add(8);
    add(2);
    EXPECT_EQ(page.SampleTxt->text(), QStringLiteral("10 / 12 "));
    add(3);
    EXPECT_EQ(page.SampleTxt->text(), QStringLiteral("10 / 12 اسفند "));
    page.TheTxt->setText(QStringLiteral("تهران"));
    add(0);
    EXPECT_TRUE(page.SampleTxt->text().endsWith(QStringLiteral("تهران ")));
    // Adding the free text leaves the field filled, so the same text can be added again without
    // typing it anew.
    EXPECT_EQ(page.TheTxt->text(), QStringLiteral("تهران"));

    // Five items are in the template by now (entries 1, 8, 2, 3 and 0), so 27 years fill it up to
    // its limit of 32.
    while (page.Template.ItemCount < 32) {
        add(4);
    }
    // Kept for comparison, because a refused item must leave the sample alone as well as the
    // count.
    const QString full = page.SampleTxt->text();
    add(5);  // the 33rd
    EXPECT_EQ(page.Template.ItemCount, 32);
    EXPECT_EQ(page.SampleTxt->text(), full);

    // Each click on Button2 takes one item away and shortens the sample with it.
    while (page.Template.ItemCount > 0) {
        page.Button2->click();
    }
    // After removals the sample is empty and does not return to the "-" of a builder that has just
    // been opened.
    EXPECT_EQ(page.SampleTxt->text(), QString());
    // One more removal on an empty template must leave the count at 0; a count below zero would
    // break the places that use it as an index or a size.
    page.Button2->click();
    EXPECT_EQ(page.Template.ItemCount, 0);
}

// The builder's sample is written as the stamp will be, and follows the digits box at once, with
// items in it or not. The ready-made mode has no sample, whatever the boxes.
TEST(TMainPage, TheSampleLineFollowsTheDigitBoxes) {
    TMainPage page(nullptr);
    // The digit boxes are ticked before the builder is opened, to show that they do not disturb
    // the "-" of an empty template.
    page.PersianDigits->setChecked(true);
    page.TwoDigitTime->setChecked(true);
    page.RadioButton3->setChecked(true);
    EXPECT_EQ(page.SampleTxt->text(), QStringLiteral("-"));
    // The clicks build hour, colon, minute, colon, second, year, so the expected sample is "11 :
    // 10 : 10 1393 " with a space after each item.
    for (const int entry : {5, 9, 6, 9, 7, 4}) {  // hour : minute : second year
        page.SelectedObj->setCurrentIndex(entry);
        page.Button1->click();
    }
    // 11:10:10 1393; its minute and second have two digits either way.
    const std::string persian = "۱۱ : ۱۰ : ۱۰ ۱۳۹۳ ";
    const std::string ascii = "11 : 10 : 10 1393 ";
    EXPECT_EQ(page.SampleTxt->text().toStdString(), persian);

    // One change of a box and the sample that must stand right after it, with no further item
    // added.
    struct Step {
        QCheckBox* TMainPage::*box;
        bool ticked;
        std::string sample;
    };
    // The page is kept from row to row, so each row starts from the boxes as the previous one left
    // them. Just the Persian digits box changes the text here; the two rows for TwoDigitTime check
    // that redrawing the sample for that box does not lose the digits chosen by the other.
    const Step steps[] = {
        {&TMainPage::PersianDigits, false, ascii},
        {&TMainPage::TwoDigitTime, false, ascii},
        {&TMainPage::PersianDigits, true, persian},
        {&TMainPage::TwoDigitTime, true, persian},
    };
    for (const auto& step : steps) {
        (page.*step.box)->setChecked(step.ticked);
        EXPECT_EQ(page.SampleTxt->text().toStdString(), step.sample)
            << (page.*step.box)->text().toStdString() << (step.ticked ? " ticked" : " cleared");
    }

    // Going back to the ready-made mode resets the sample to "-". The digits box is changed after
    // that, and must not bring the builder's text back.
    page.RadioButton1->setChecked(true);
    page.PersianDigits->setChecked(false);
    EXPECT_EQ(page.SampleTxt->text(), QStringLiteral("-"));
}

// The builder's new entries give their items, and the month names chosen reach the sample line
// at once, the preview and the run's settings; 10 Esfand 1393 is Sunday 1 March 2015.
TEST(TMainPage, TheMonthNamesAndTheNewItemsReachTheSampleAndTheRun) {
    TMainPage page(nullptr);
    EXPECT_EQ(page.ReadStampSettings().MonthNames, MonthNameSet::Iran);
    page.RadioButton3->setChecked(true);
    // Entries 11 to 18 are the weekday, the two-digit parts and the Gregorian parts. Entry 3, the
    // month name, comes last, so that the word which differs between the name sets ends the line.
    for (const int entry : {11, 12, 13, 14, 15, 16, 17, 18, 3}) {
        page.SelectedObj->setCurrentIndex(entry);
        page.Button1->click();
    }
    // These stand in the order of the clicks above, so item i of the template must be of kind i.
    const StampItemKind kinds[] = {ikWeekday, ikYear2, ikMonth2, ikDay2,     ikGYear,
                                   ikGMonth,  ikGDay,  ikGMonthName, ikMonthName};
    // An ASSERT, because the loop below indexes the template by position and a shorter one would
    // make its messages meaningless.
    ASSERT_EQ(page.Template.ItemCount, 9);
    for (size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(page.Template.ItemKinds[i], kinds[i]) << i;
    }
    struct Case {
        MonthNameSet names;
        QString sample;
    };
    // Iran is also the starting choice, so it comes last, where it proves a real change back from
    // Pashto. In the Pashto row the weekday changes along with the month name, while the Gregorian
    // March reads the same in all three.
    const Case cases[] = {
        {MonthNameSet::Dari, QStringLiteral("یکشنبه 93 12 10 2015 3 1 مارس حوت ")},
        {MonthNameSet::Pashto, QStringLiteral("يونۍ 93 12 10 2015 3 1 مارس کب ")},
        {MonthNameSet::Iran, QStringLiteral("یکشنبه 93 12 10 2015 3 1 مارس اسفند ")},
    };
    QSignalSpy changed(&page, &TMainPage::SettingsChanged);  // the preview draws again
    for (const auto& c : cases) {
        const auto before = changed.count();
        // The cast works because the list's entries stand in the order of the enum.
        Pick(page.MonthNamesList, static_cast<int>(c.names));
        EXPECT_EQ(page.SampleTxt->text(), c.sample);
        EXPECT_EQ(page.ReadStampSettings().MonthNames, c.names);
        // At least one more signal is asked for, not exactly one, since a pick may cause more than
        // one redraw of the preview.
        EXPECT_GT(changed.count(), before);
    }
}

TEST(TMainPage, TheTwoTextModesSwapTheTemplate) {
    TMainPage page(nullptr);
    page.RadioButton3->setChecked(true);
    page.SelectedObj->setCurrentIndex(1);
    page.Button1->click();
    // A click on a radio button that is already checked does not toggle it. If the mode were
    // entered again, the template would be emptied and the count below would be 0.
    page.RadioButton3->click();  // already selected: nothing changes
    EXPECT_EQ(page.Template.ItemCount, 1);

    Pick(page.PreDefinedTextList, 0);  // picking the entry that is already chosen applies it too
    // Day, month name, year, dash, minute, colon and hour make seven items. They replace the
    // single item of the builder rather than follow it.
    EXPECT_EQ(page.Template.ItemCount, 7);
    Pick(page.PreDefinedTextList, 4);  // month name and year
    EXPECT_EQ(page.Template.ItemCount, 2);
    // Picking from the ready-made list changes the template but does not rewrite the sample, which
    // still shows the day added in the builder.
    EXPECT_EQ(page.SampleTxt->text(), QStringLiteral("10 "));

    Pick(page.PreDefinedTextList, 2);
    // Returning to the ready-made mode hides the builder's controls and leaves the list's current
    // entry, number 2, in force.
    page.RadioButton1->setChecked(true);
    EXPECT_TRUE(page.SelectedObj->isHidden());
    EXPECT_EQ(page.SampleTxt->text(), QStringLiteral("-"));
    EXPECT_EQ(page.Template.ItemCount, 5);  // day / month / year
}

TEST(TMainPage, TheTypedDateShowsWithItsEntryAndADay31LeavesTheLastSixMonths) {
    TMainPage page(nullptr);
    Pick(page.TextOptIfNoDate, 4);
    // The fields and their captions have to appear together. isHidden() is enough, as the page
    // itself is not shown.
    for (QWidget* part : std::initializer_list<QWidget*>{
             page.CnDay, page.CnMonth, page.CnYear, page.CnHour, page.CnMinute, page.Label20,
             page.Label21, page.Label22, page.Label23, page.Label24}) {
        EXPECT_FALSE(part->isHidden());
    }
    // Months 7 to 12 of the Solar Hijri calendar have at most 30 days, so with month 7 a step up
    // from 30 has to fall back to 30.
    page.CnMonth->setValue(7);
    page.CnDay->setValue(30);
    page.CnDay->stepUp();
    EXPECT_EQ(page.CnDay->value(), 30);

    // Month 6 has 31 days, so here the same value must be accepted.
    page.CnMonth->setValue(6);
    page.CnDay->setValue(31);
    EXPECT_EQ(page.CnDay->value(), 31);
    // The day stays at 31 although month 7 has no such day, so code that reads the typed date must
    // be ready for this pair.
    page.CnMonth->setValue(7);  // only a change of the day applies the rule
    EXPECT_EQ(page.CnDay->value(), 31);

    // The editor inside the spin box is cleared directly, which leaves a month that cannot be read
    // as a number. The rule then has nothing to go by and lets 31 stand.
    page.CnMonth->findChild<QLineEdit*>()->clear();
    // The day already holds 31, and setting an equal value sends no change signal. Going through
    // 29 makes the next line a real change, so that the rule is run.
    page.CnDay->setValue(29);
    page.CnDay->setValue(31);
    EXPECT_EQ(page.CnDay->value(), 31);

    // Hiding the fields must not reset them: the typed day is still 31 when its entry is picked
    // again.
    Pick(page.TextOptIfNoDate, 0);
    EXPECT_TRUE(page.CnDay->isHidden());
    Pick(page.TextOptIfNoDate, 4);
    EXPECT_EQ(page.CnDay->value(), 31);
}

TEST(TMainPage, ARunReadsEverySettingFromTheControls) {
    TMainPage page(nullptr);
    page.LTopLeft->setChecked(true);
    page.FromTopMarg->setText(QStringLiteral("7"));
    // The margins are carried as the text of their fields, so an emptied field reaches the
    // settings as an empty string, neither refused nor replaced by the default.
    page.FromLeftMarg->setText(QString());
    page.AutoSize->setChecked(false);
    Pick(page.TextOptIfNoDate, 4);
    page.CnYear->setValue(1400);
    page.CnMonth->setValue(2);
    page.CnDay->setValue(3);
    page.CnHour->setValue(4);
    // Writing into the inner editor gets past the spin box's validation, as setText on a line edit
    // does not consult the validator.
    page.CnMinute->findChild<QLineEdit*>()->setText(
        QStringLiteral("x"));  // not a number: the minimum
    // Entry 3 is day, month name and year with no separators, hence the three items expected
    // below.
    Pick(page.PreDefinedTextList, 3);
    page.ExactCalendar->setChecked(true);
    page.Upright->setChecked(false);
    page.Lossless->setChecked(true);
    page.NearOrig->setChecked(true);

    const StampSettings read = page.ReadStampSettings();
    EXPECT_EQ(read.Edge, VerticalEdge::Top);
    EXPECT_EQ(read.FromTopMarg, "7");
    EXPECT_EQ(read.FromLeftMarg, "");
    EXPECT_FALSE(read.AutoSize);
    EXPECT_EQ(read.Fallback, FallbackSource::TypedDate);
    // The minute read from "x" is 0, the field's minimum. There is no field for the seconds, which
    // are read as 0.
    EXPECT_EQ(read.TypedDate, (StampDateTime{1400, 2, 3, 4, 0, 0}));
    EXPECT_EQ(read.Template.ItemCount, 3);
    EXPECT_EQ(read.Calendar, CalendarChoice::Exact);
    EXPECT_FALSE(read.Upright);
    EXPECT_TRUE(read.Lossless);
    EXPECT_EQ(read.Where, Placement::NearOrig);
}

// The camera's clock is put right by days, hours and minutes, forward or back.
TEST(TMainPage, TheClockShiftIsReadInMinutesForwardOrBack) {
    struct Case {
        int direction;  // 0 forward, 1 back
        int days, hours, minutes;
        int64_t read;
    };
    // The sum is taken in minutes, and the direction sets its sign: 1 day 2:30 is 1440 + 120 + 30
    // = 1590. The largest row comes to 5,256,000 + 1,380 + 59 = 5,257,439. Zero gives 0 in both
    // directions.
    const Case cases[] = {
        {0, 1, 2, 30, 1590},
        {1, 1, 2, 30, -1590},
        {1, 0, 0, 45, -45},
        {0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0},
        {0, 3650, 23, 59, int64_t{3650} * 1440 + 23 * 60 + 59},  // the most the fields take
    };
    // A new page for each row keeps the fields of one shift out of the next.
    for (const auto& c : cases) {
        TMainPage page(nullptr);
        Pick(page.ShiftDirection, c.direction);
        page.ShiftDays->setValue(c.days);
        page.ShiftHours->setValue(c.hours);
        page.ShiftMinutes->setValue(c.minutes);
        EXPECT_EQ(page.ReadStampSettings().ClockShiftMinutes, c.read)
            << EntriesOf(page.ShiftDirection)[c.direction].toStdString() << " " << c.days << " "
            << c.hours << ":" << c.minutes;
    }
}

// Every field of a run's settings by its name, as text.
std::map<std::string, std::string> FieldsOf(const StampSettings& s) {
    // Flags, enums and numbers all pass through one cast to long long. Scoped enums do not convert
    // by themselves, and std::to_string would be ambiguous for some of the other types.
    auto number = [](auto value) { return std::to_string(static_cast<long long>(value)); };
    std::string items;
    // The loop stops at ItemCount, so leftovers in the unused part of the array do not count as a
    // difference.
    for (size_t i = 0; i < static_cast<size_t>(s.Template.ItemCount); ++i) {
        const QString text = QString::fromStdU16String(s.Template.ItemTexts[i]);
        // The quotes make an empty text or a trailing space visible in a failure message.
        items += number(s.Template.ItemKinds[i]) + " '" + text.toStdString() + "' ";
    }
    const auto& date = s.TypedDate;
    const std::string typedDate = number(date.Year) + "/" + number(date.Month) + "/" +
                                  number(date.Day) + " " + number(date.Hour) + ":" +
                                  number(date.Minute) + ":" + number(date.Second);
    // A field takes part in Differences only if it has an entry here, so a new setting has to be
    // added to this list before the tests built on it can notice it.
    return {
        {"FontFamily", s.FontFamily},
        {"Bold", number(s.Bold)},
        {"Italic", number(s.Italic)},
        {"Underline", number(s.Underline)},
        {"StrikeOut", number(s.StrikeOut)},
        {"FontSize", number(s.FontSize)},
        {"SizeInPoints", number(s.SizeInPoints)},
        {"ColorRgb", number(s.ColorRgb)},
        {"AutoSize", number(s.AutoSize)},
        {"AutoSizeAmount", s.AutoSizeAmount},
        {"Edge", number(s.Edge)},
        {"FromTopMarg", s.FromTopMarg},
        {"FromLeftMarg", s.FromLeftMarg},
        {"Template", items},
        {"Fallback", number(s.Fallback)},
        {"TypedDate", typedDate},
        {"Calendar", number(s.Calendar)},
        {"Where", number(s.Where)},
        {"OutputFolder", s.OutputFolder.string()},
        {"IncludeSubFolders", number(s.IncludeSubFolders)},
        {"Lossless", number(s.Lossless)},
        {"Upright", number(s.Upright)},
        {"Restamp", number(s.Restamp)},
        {"DateFromName", number(s.DateFromName)},
        {"ClockShiftMinutes", number(s.ClockShiftMinutes)},
        {"PersianDigits", number(s.PersianDigits)},
        {"TwoDigitTime", number(s.TwoDigitTime)},
        {"OutputFileTimes", number(s.OutputFileTimes)},
        {"Align", number(s.Align)},
        {"Style", number(s.Style)},
        {"SizeFromLongSide", number(s.SizeFromLongSide)},
        {"StripBelow", number(s.StripBelow)},
        {"StripColorRgb", number(s.StripColorRgb)},
    };
}

// The fields in which a read differs from what was expected, each with both values.
std::string Differences(const StampSettings& read, const StampSettings& expected) {
    // Both maps come from FieldsOf and so have the same keys; at() therefore finds every name.
    const auto got = FieldsOf(read);
    std::string differences;
    for (const auto& [name, value] : FieldsOf(expected)) {
        if (got.at(name) != value) {
            differences += name + " is '" + got.at(name) + "', not '" + value + "'; ";
        }
    }
    // An empty result means the two are equal in the listed fields. The callers compare with "",
    // so that a failure prints the names and values at once.
    return differences;
}

// The settings test above ticks every box at once, where a box read in place of another goes
// unseen. Here one control is clicked at a time: its own setting must change from the core's
// defaults, and no other.
TEST(TMainPage, EachBoxChangesItsOwnSettingAndNoOther) {
    // A row clicks the button found by its function, then describes the expected effect as a
    // change to default settings. A null button means that nothing is clicked.
    struct Case {
        const char* control;
        QAbstractButton* (*button)(TMainPage&);
        void (*change)(StampSettings&);  // from the core's defaults
    };
    // The first row shows that an untouched page reads as the defaults; without it a failure in
    // another row could come from the start values. The lambdas capture nothing, so they convert
    // to plain function pointers, and they spell out the return type because the members are of
    // classes derived from QAbstractButton.
    const Case cases[] = {
        {"nothing", nullptr, [](StampSettings&) {}},
        {"AutoSize, off", [](TMainPage& p) -> QAbstractButton* { return p.AutoSize; },
         [](StampSettings& s) { s.AutoSize = false; }},
        {"LTopLeft", [](TMainPage& p) -> QAbstractButton* { return p.LTopLeft; },
         [](StampSettings& s) { s.Edge = VerticalEdge::Top; }},
        {"RadioButton3 (the item builder)",
         [](TMainPage& p) -> QAbstractButton* { return p.RadioButton3; },
         [](StampSettings& s) { ClearStampTemplate(s.Template); }},
        {"ExactCalendar", [](TMainPage& p) -> QAbstractButton* { return p.ExactCalendar; },
         [](StampSettings& s) { s.Calendar = CalendarChoice::Exact; }},
        {"Upright, off", [](TMainPage& p) -> QAbstractButton* { return p.Upright; },
         [](StampSettings& s) { s.Upright = false; }},
        {"SubFolders", [](TMainPage& p) -> QAbstractButton* { return p.SubFolders; },
         [](StampSettings& s) { s.IncludeSubFolders = true; }},
        {"OverWrite", [](TMainPage& p) -> QAbstractButton* { return p.OverWrite; },
         [](StampSettings& s) { s.Where = Placement::OverWrite; }},
        {"NearOrig", [](TMainPage& p) -> QAbstractButton* { return p.NearOrig; },
         [](StampSettings& s) { s.Where = Placement::NearOrig; }},
        // Not a stamp setting: it opens the output folder after the run.
        {"RunAfterFinish, off", [](TMainPage& p) -> QAbstractButton* { return p.RunAfterFinish; },
         [](StampSettings&) {}},
        {"Lossless", [](TMainPage& p) -> QAbstractButton* { return p.Lossless; },
         [](StampSettings& s) { s.Lossless = true; }},
        {"DateFromName", [](TMainPage& p) -> QAbstractButton* { return p.DateFromName; },
         [](StampSettings& s) { s.DateFromName = true; }},
        {"PersianDigits", [](TMainPage& p) -> QAbstractButton* { return p.PersianDigits; },
         [](StampSettings& s) { s.PersianDigits = true; }},
        {"TwoDigitTime", [](TMainPage& p) -> QAbstractButton* { return p.TwoDigitTime; },
         [](StampSettings& s) { s.TwoDigitTime = true; }},
        {"KeepFileTimes", [](TMainPage& p) -> QAbstractButton* { return p.KeepFileTimes; },
         [](StampSettings& s) { s.OutputFileTimes = FileTimesChoice::Keep; }},
        {"SizeFromLongSide", [](TMainPage& p) -> QAbstractButton* { return p.SizeFromLongSide; },
         [](StampSettings& s) { s.SizeFromLongSide = true; }},
        {"AlignRight", [](TMainPage& p) -> QAbstractButton* { return p.AlignRight; },
         [](StampSettings& s) { s.Align = HorizontalAlign::Right; }},
        {"AlignCenter", [](TMainPage& p) -> QAbstractButton* { return p.AlignCenter; },
         [](StampSettings& s) { s.Align = HorizontalAlign::Center; }},
        // The look's parts, all of them, and nothing else: the size stays.
        {"FilmLook", [](TMainPage& p) -> QAbstractButton* { return p.FilmLook; },
         [](StampSettings& s) { ApplyFilmLook(s); }},
        {"StripBelow", [](TMainPage& p) -> QAbstractButton* { return p.StripBelow; },
         [](StampSettings& s) { s.StripBelow = true; }},
    };
    // A new page for each row, so that clicks do not add up and a difference can be traced to one
    // control.
    for (const auto& c : cases) {
        TMainPage page(nullptr);
        if (c.button != nullptr) {
            // A click toggles a check box, so boxes that start ticked are tested in the direction
            // of off, as their rows say.
            c.button(page)->click();
        }
        StampSettings expected;
        // The output folder is among the compared fields, so it is taken from the page to leave no
        // difference of its own.
        expected.OutputFolder = page.OutputFolder;
        c.change(expected);
        EXPECT_EQ(Differences(page.ReadStampSettings(), expected), "") << "clicked: " << c.control;
    }
}

// On a Persian desktop the spin edits show Persian digits; the typed date must still be read.
TEST(TMainPage, ATypedDateShownInPersianDigitsIsReadAsShown) {
    TMainPage page(nullptr);
    Pick(page.TextOptIfNoDate, 4);
    const QLocale persian(QLocale::Persian, QLocale::Iran);
    // The locale is set on the spin boxes themselves, so the test does not depend on the system's
    // language.
    for (QSpinBox* spin : {page.CnYear, page.CnMonth, page.CnDay, page.CnHour, page.CnMinute}) {
        spin->setLocale(persian);
    }
    page.CnYear->setValue(1400);
    page.CnMonth->setValue(2);
    page.CnDay->setValue(3);
    page.CnHour->setValue(4);
    page.CnMinute->setValue(5);
    // The four escapes are the Persian digits 1, 4, 0 and 0. This is an ASSERT because, if the
    // field still showed ASCII digits, the check below would pass without testing what it is meant
    // to.
    ASSERT_EQ(page.CnYear->cleanText(), QStringLiteral("\u06F1\u06F4\u06F0\u06F0"));
    EXPECT_EQ(page.ReadStampSettings().TypedDate, (StampDateTime{1400, 2, 3, 4, 5, 0}));
}

TEST(TMainPage, TheColourDialogsColourAlwaysWinsAndACancelledFontDialogChangesNothing) {
    TMainPage page(nullptr);
    page.show();
    // Arranged before Label7Click, which does not return until the dialog has closed.
    WhenModal([](QWidget* dialog) {
        auto* fonts = qobject_cast<QFontDialog*>(dialog);
        ASSERT_NE(fonts, nullptr);
        fonts->setCurrentFont(QFont(QStringLiteral("DejaVu Sans"), 20));
        // The font is changed in the dialog first and the dialog then cancelled, so a page that
        // took over the dialog's current font would be caught.
        fonts->reject();
    });
    page.Label7Click();
    EXPECT_EQ(page.tbFontName->text(), QStringLiteral("B Zar"));

    WhenModal([](QWidget* dialog) {
        auto* fonts = qobject_cast<QFontDialog*>(dialog);
        ASSERT_NE(fonts, nullptr);
        // A family, a size in points and a slant are set together, so that the read at the end can
        // tell whether each of them reached the settings.
        QFont chosen(QStringLiteral("DejaVu Sans"));
        chosen.setPointSize(20);
        chosen.setItalic(true);
        fonts->setCurrentFont(chosen);
        fonts->accept();
    });
    page.Label7Click();
    EXPECT_EQ(page.tbFontName->text(), QStringLiteral("DejaVu Sans"));
    // A new font must leave the colour as it was; the colour has a dialog of its own.
    EXPECT_EQ(TextColorOf(page.TextPreview), QColor(255, 128, 0));

    WhenModal([](QWidget* dialog) {
        auto* colours = qobject_cast<QColorDialog*>(dialog);
        ASSERT_NE(colours, nullptr);
        colours->setCurrentColor(QColor(0, 0, 255));
        colours->accept();
    });
    page.Label25Click();
    // The preview text and the colour field have to change together, as both show the colour of
    // the stamp.
    EXPECT_EQ(TextColorOf(page.TextPreview), QColor(0, 0, 255));
    EXPECT_EQ(page.ClPreview->palette().color(QPalette::Window), QColor(0, 0, 255));

    const StampSettings read = page.ReadStampSettings();
    EXPECT_EQ(read.FontFamily, "DejaVu Sans");
    EXPECT_TRUE(read.Italic);
    // The dialog gives its size in points, so the flag has to go with the 20 below; the number
    // alone would not say which unit it is in.
    EXPECT_TRUE(read.SizeInPoints);
    EXPECT_EQ(read.FontSize, 20);
    // Pure blue reads as 0x0000FF, so blue is the lowest byte and red the highest.
    EXPECT_EQ(read.ColorRgb, 0x0000FFu);
}

TEST(TMainPage, TheAboutMessageNamesTheProgramAndItsMakers) {
    TMainPage page(nullptr);
    page.show();
    QString text, caption;
    // Both start at values that the checks at the end reject, so a dialog that was never reached
    // cannot pass for a right one.
    int buttons = 0;
    bool icon = true;
    // The locals are captured by reference, which works because Label9Click returns after the
    // dialog has closed and they outlive that call. The box is read before accept(), while it is
    // still open.
    WhenModal([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_NE(box, nullptr);
        text = box->text();
        caption = box->windowTitle();
        buttons = static_cast<int>(box->buttons().size());
        icon = box->icon() != QMessageBox::NoIcon;
        box->accept();
    });
    page.Label9Click();
    EXPECT_EQ(caption, QStringLiteral("درباره"));
    // The version --version gives; an address only where the build was given one, never a
    // placeholder; the Latin words as runs of their own.
    QStringList expected{QStringLiteral("درج تاریخ شمسی بر روی عکس به صورت دسته ای و خودکار"),
                         QStringLiteral("نسخه ") + LeftToRightRun(QStringLiteral(STAMPORA_VERSION)),
                         QStringLiteral("طراح: ") + LeftToRightRun(QStringLiteral(STAMPORA_DESIGNER))};
    // With an empty address the whole line is left out, caption included. The macros are the
    // build's own, so the expected text follows the build the test was compiled in.
    if (!QStringLiteral(STAMPORA_EMAIL).isEmpty()) {
        expected << QStringLiteral("ایمیل: ") + LeftToRightRun(QStringLiteral(STAMPORA_EMAIL));
    }
    if (!QStringLiteral(STAMPORA_WEBLOG).isEmpty()) {
        expected << QStringLiteral("وبلاگ: ") + LeftToRightRun(QStringLiteral(STAMPORA_WEBLOG));
    }
    // Splitting into lines compares their number and order too, so an extra blank line would show.
    EXPECT_EQ(text.split('\n'), expected);
    EXPECT_FALSE(text.contains(QStringLiteral("example.")));
    EXPECT_EQ(buttons, 1);
    EXPECT_FALSE(icon);
}

class WizardFiles : public ::testing::Test {
  protected:
    // The file holds a single byte, whatever its name says. A name ending in .jpg is therefore
    // listed without a note on the strength of the name, not of its content.
    fs::path Touch(const std::string& name) {
        const auto path = temp_ / name;
        std::ofstream(path) << "x";
        return path;
    }
    // The rows as the user sees them, so the reason beside a path is part of the text.
    // ItemsToStamp() is the way to get the bare paths.
    QStringList Listed() const {
        QStringList entries;
        for (int row = 0; row < page_.ToMarkList->count(); ++row) {
            entries << page_.ToMarkList->item(row)->text();
        }
        return entries;
    }
    static QString Shown(const fs::path& path) { return QString::fromStdString(path.string()); }

    TempFolder temp_;
    TMainPage page_{nullptr};
};

// Every name dropped is listed in drop order; a file that gives no photo (not a JPEG, a link to
// nothing) says why beside its path, and the run lists it as not stamped.
TEST_F(WizardFiles, ADropListsEverythingInDropOrderOnAnyPageWithAReasonForWhatIsNoPhoto) {
    // The list mixes a folder, which comes twice, names in both cases and with both spellings of
    // the extension, a file of another type, a folder that is named like a photo and a link whose
    // target does not exist.
    fs::create_directory(temp_ / "folder");
    fs::create_directory(temp_ / "album.jpg");
    fs::create_symlink(temp_ / "nowhere.jpg", temp_ / "dangling.jpg");
    const std::vector<fs::path> dropped = {
        temp_ / "folder", Touch("A.JPG"),      Touch("b.jpeg"),        Touch("c.png"),
        Touch("d.jpg"),   temp_ / "album.jpg", temp_ / "dangling.jpg", temp_ / "folder"};

    // The events below hold a pointer to this object, so it has to outlive both of them.
    QMimeData mime;
    QList<QUrl> urls;
    for (const auto& path : dropped) {
        urls << QUrl::fromLocalFile(Shown(path));
    }
    mime.setUrls(urls);
    page_.show();  // on page 1
    // A drop follows an enter event in a real drag, so the enter is sent first. sendEvent delivers
    // both directly, and the list is filled when the second call returns.
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page_, &enter);
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page_, &drop);

    const QString notAPhoto = QStringLiteral("این پرونده عکسی نیست که برنامه بشناسد");
    const QStringList listed = Listed();
    // An ASSERT, because rows are read by index below. Eight rows also show that the folder
    // dropped twice is listed twice.
    ASSERT_EQ(listed.size(), 8);
    // These rows must be the bare path. Row 5, the folder named album.jpg, is among them, and so
    // is row 7, the repeated folder.
    for (const int row : {0, 1, 2, 4, 5, 7}) {
        EXPECT_EQ(listed[row], Shown(dropped[static_cast<size_t>(row)])) << row;
    }
    // The row begins with the path and carries the reason after it, so both parts are checked on
    // their own and the separator between them is left open.
    EXPECT_TRUE(listed[3].startsWith(Shown(temp_ / "c.png")) && listed[3].contains(notAPhoto))
        << listed[3].toStdString();
    EXPECT_TRUE(page_.ToMarkList->item(3)->toolTip().contains(notAPhoto));
    EXPECT_TRUE(listed[6].startsWith(Shown(temp_ / "dangling.jpg")) &&
                listed[6].contains(QStringLiteral("میان‌بر")))
        << listed[6].toStdString();
    // The run gets the paths without the notes, in drop order, including the two that cannot be
    // stamped; it is the run that reports those.
    EXPECT_EQ(page_.ItemsToStamp(), dropped);
}

TEST_F(WizardFiles, DeleteTakesTheSelectedEntryOnlyAndClearTakesAll) {
    page_.WMDropFiles({Touch("a.jpg"), Touch("b.jpg"), Touch("c.jpg")});
    // Without a selection there is no entry to delete, and the list must stay as it is.
    page_.Button3->click();  // nothing selected
    EXPECT_EQ(page_.ToMarkList->count(), 3);
    page_.ToMarkList->setCurrentRow(1);
    page_.Button3->click();
    EXPECT_EQ(Listed(), (QStringList{Shown(temp_ / "a.jpg"), Shown(temp_ / "c.jpg")}));
    // Qt moves the current row to a neighbour when the current one is removed. The page has to
    // clear it, or a second click would delete an entry the user had not chosen.
    page_.Button3->click();  // the deleted entry was the selected one: nothing is now
    EXPECT_EQ(page_.ToMarkList->count(), 2);
    QTest::mouseClick(page_.ClearList, Qt::LeftButton);
    EXPECT_EQ(page_.ToMarkList->count(), 0);
}

TEST_F(WizardFiles, TheFolderBrowserAddsAFolderAndChoosesTheOutputFolder) {
    fs::create_directory(temp_ / "2014");
    page_.show();
    // Prepares the answer to the next folder dialog and must be called before each click that
    // opens one. The flag is captured by value, because the inner lambda runs after this one has
    // returned.
    auto choose = [this](bool accept) {
        WhenModal([this, accept](QWidget* dialog) {
            auto* browser = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(browser, nullptr);
            EXPECT_EQ(browser->windowTitle(), QStringLiteral("انتخاب پوشه"));
            browser->setDirectory(Shown(temp_.Path()));
            browser->selectFile(QStringLiteral("2014"));
            // QFileDialog's accept() is protected; as it is a slot, it can still be called by name
            // through the meta-object.
            QMetaObject::invokeMethod(browser, accept ? "accept" : "reject");
        });
    };
    choose(true);
    page_.Button4Click();
    EXPECT_EQ(page_.ItemsToStamp(), std::vector<fs::path>{temp_ / "2014"});

    // The cancelled dialog had a folder selected as well, so an unchanged path shows that the
    // answer was looked at and not just the selection.
    const auto before = page_.OutputFolder;
    choose(false);
    page_.Label5Click();
    EXPECT_EQ(page_.OutputFolder, before);
    choose(true);
    page_.Label5Click();
    EXPECT_EQ(page_.OutputFolder, temp_ / "2014");
    // The field and OutputFolder have to change together, as the run step uses the latter while
    // the user reads the former.
    EXPECT_EQ(page_.PathEdit->text(), Shown(temp_ / "2014"));
}

TEST(TMainPage, PanelsAndLinksArePressableAndNamedByTheirCaptions) {
    TMainPage page(nullptr);
    page.show();
    QAccessibleInterface* next = QAccessible::queryAccessibleInterface(page.Panel1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->role(), QAccessible::Button);
    EXPECT_EQ(next->text(QAccessible::Name), NextCaption);
    QAccessibleActionInterface* actions = next->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Pressing through the accessibility interface has to do what a click does: two presses lead
    // to page 3, and the name then follows the new caption.
    actions->doAction(QAccessibleActionInterface::pressAction());
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(next->text(QAccessible::Name), RunCaption);

    QAccessibleInterface* about = QAccessible::queryAccessibleInterface(page.Label9);
    ASSERT_NE(about, nullptr);
    // A label with a click handler would be announced as plain text; the link role tells a screen
    // reader that it can be pressed.
    EXPECT_EQ(about->role(), QAccessible::Link);
    EXPECT_EQ(about->text(QAccessible::Name), page.Label9->text());
    // The output folder's field is named by the link that stands beside it.
    EXPECT_EQ(page.PathEdit->accessibleName(), page.Label5->text().trimmed());
}

// Every text a window shows, with the widget it is on: captions, titles, the entries and headings
// of its lists, tooltips and accessible names, of the window and of every widget in it.
std::set<std::pair<QString, QString>> TextsShownBy(QWidget* window) {
    // A set, so a text repeated on widgets of the same class is kept once. The first part of the
    // pair serves the failure message.
    std::set<std::pair<QString, QString>> texts;
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    // findChildren() returns the descendants but not the window itself, whose title would
    // otherwise be missed.
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        const QString where = QString::fromLatin1(window->metaObject()->className()) + " " +
                              QString::fromLatin1(widget->metaObject()->className());
        auto add = [&](const QString& text) {
            if (!text.isEmpty()) {
                texts.emplace(where, text);
            }
        };
        // Walks the headings and the top-level rows of each column. data() without a role gives
        // the display text.
        auto addModel = [&](const QAbstractItemModel* model) {
            for (int column = 0; column < model->columnCount(); ++column) {
                add(model->headerData(column, Qt::Horizontal).toString());
                for (int row = 0; row < model->rowCount(); ++row) {
                    add(model->index(row, column).data().toString());
                }
            }
        };
        // Title, tooltip and accessible name exist on every widget, so they are read before the
        // choice by class below.
        add(widget->windowTitle());
        add(widget->toolTip());
        add(widget->accessibleName());
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            add(label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            add(button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            add(group->title());
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            add(field->text());
            add(field->placeholderText());
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            // A combo box is read through its model, so entries that are not showing are included
            // too.
            addModel(list->model());
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget);
                   view != nullptr && qobject_cast<QHeaderView*>(widget) == nullptr) {
            addModel(view->model());  // a header shows its list's model
        }
    }
    return texts;
}

// A run's report with a reason of every kind the windows can give.
RunReport ReportOfEveryReason() {
    RunReport report;
    const QString photo = QStringLiteral("/photos/a.jpg");
    // The loop reaches every kind only while Unexpected is the last enumerator and the values run
    // from 0 without gaps; a kind added after it would be left out.
    for (int kind = 0; kind <= static_cast<int>(ErrorKind::Unexpected); ++kind) {
        const Error error{.Kind = static_cast<ErrorKind>(kind), .Path = "/photos", .Detail = "x"};
        report.Failed.push_back({photo, PersianText(error)});
    }
    // The same holds for CoefficientsOutOfRange as the last reason. Each reason is used twice, as
    // a failure and as the cause of a warning, since the two are worded separately.
    for (int why = 0; why <= static_cast<int>(UnservedReason::CoefficientsOutOfRange); ++why) {
        const Error unserved{.Kind = ErrorKind::Unserved, .Why = static_cast<UnservedReason>(why)};
        report.Failed.push_back({photo, PersianText(unserved)});
        report.Warned.push_back(
            {photo, PersianText(Warning{.Kind = WarningKind::EncodedAgain, .Cause = unserved})});
    }
    report.Warned.push_back({photo, PersianText(Warning{.Kind = WarningKind::DamagedData})});
    report.Warned.push_back({photo, PersianText(Warning{.Kind = WarningKind::NameTaken,
                                                        .Path = "/photos/b.jpg",
                                                        .Target = "/out/a.jpg"})});
    report.PassedOver = 2;
    return report;
}

// Persian writes yeh and kaf as U+06CC and U+06A9; their Arabic forms, U+064A and U+0643, look
// alike in most fonts but break searching, sorting and screen readers. No window may show them.
TEST(PersianCaptions, NoWindowShowsAnArabicYehOrKaf) {
    TMainPage wizard(nullptr);
    // Collected before anything is clicked, because the sample line and the run caption change in
    // the second state and the starting texts would be lost.
    auto texts = TextsShownBy(&wizard);
    // The second state: the item builder with every kind of item (a month name among them),
    // and the files page with its run caption.
    wizard.RadioButton3->setChecked(true);
    // One item of each of the 19 entries fits below the limit of 32, so the sample line shows them
    // together.
    for (int entry = 0; entry < wizard.SelectedObj->count(); ++entry) {
        wizard.SelectedObj->setCurrentIndex(entry);
        wizard.Button1->click();
    }
    ClickPanel(wizard.Panel1);
    ClickPanel(wizard.Panel1);
    texts.merge(TextsShownBy(&wizard));
    TPrsFrm progress;
    RunReportDialog report(ReportOfEveryReason(), nullptr);
    // Neither window has to be shown for this, as the texts are read from the widgets and not from
    // the screen.
    for (QWidget* window : std::initializer_list<QWidget*>{&progress, &report}) {
        texts.merge(TextsShownBy(window));
    }

    int persian = 0;
    for (const auto& [where, text] : texts) {
        // The class names in front of the text tell which widget to look at, since the wrong
        // letter cannot be seen in the message itself.
        EXPECT_FALSE(text.contains(QChar(0x064A)) || text.contains(QChar(0x0643)))
            << where.toStdString() << ": " << text.toStdString();
        // Counts the texts that hold a Persian yeh. A walk that found no widgets would pass the
        // check above without testing a single text, so the count has to exceed 50.
        persian += text.contains(QChar(0x06CC)) ? 1 : 0;
    }
    EXPECT_GT(persian, 50) << "the walk must reach the Persian texts";
}

// The boxes added to the original design, with their captions word for word.
TEST(PersianCaptions, TheBoxesBeyondTheDesignAreCaptionedInPersian) {
    TMainPage page(nullptr);
    const std::pair<QCheckBox*, QString> cases[] = {
        {page.ExactCalendar, QStringLiteral("استفاده از تقویم دقیق (چرخه 33 ساله)")},
        {page.Upright, QStringLiteral("مهر ایستاده در عکس\u200Cهای چرخیده")},
        {page.Lossless, QStringLiteral("مهر زدن بدون افت کیفیت عکس")},
        {page.SubFolders, QStringLiteral("شامل زیرپوشه\u200Cها")},
        {page.DateFromName, QStringLiteral("خواندن تاریخ از نام فایل، اگر عکس تاریخ نداشت")},
        {page.PersianDigits, QStringLiteral("نمایش اعداد با ارقام فارسی")},
        {page.TwoDigitTime, QStringLiteral("دقیقه و ثانیه دو رقمی")},
        {page.KeepFileTimes, QStringLiteral("حفظ تاریخ\u200Cهای فایل اصلی")},
        {page.FilmLook, QStringLiteral("ظاهر دوربین فیلمی")},
        {page.StripBelow, QStringLiteral("روی نواری زیر عکس")},
    };
    for (const auto& [box, caption] : cases) {
        // Compared as UTF-8 strings, so that a failure prints readable text.
        EXPECT_EQ(box->text().toStdString(), caption.toStdString());
    }
}

// The program's windows through a whole cycle: the first wizard, a run, the wizard back on
// page 3 with its settings, and a second run.
TEST(WizardCycle, RunsOneAfterAnotherWithTheSettingsKept) {
    TempFolder temp;
    // The folder dropped later is "2014" itself, and its name has to reappear below the output
    // folder.
    fs::create_directories(temp / "in" / "2014");
    WriteFlatJpeg(temp / "in" / "2014" / "a.jpg", 64, 48, SyntheticKind::Rgb);
    WriteFlatJpeg(temp / "in" / "2014" / "b.jpg", 64, 48, SyntheticKind::Rgb);
    for (const char* name : {"a.jpg", "b.jpg"}) {
        testing::AddCaptureDate(temp / "in" / "2014" / name);  // no warning stops the cycle
    }

    // The progress window is built first and passed to the wizard, and the run source joins the
    // two. SetWizard has to come before FormShow, which shows the wizard through it.
    TPrsFrm progress;
    TMainPage wizard(&progress);
    MainPageRunSource source(wizard);
    progress.SetWizard(&source);
    wizard.OutputFolder = temp / "out";
    // Queued before FormShow, which blocks in the modal wizard, so these steps run inside that
    // wizard's event loop. The locals are captured by reference and are still alive then.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return wizard.isVisible(); }));
        ClickPanel(wizard.Panel1);
        ClickPanel(wizard.Panel1);
        // Dropped before the third click, because the run step does nothing with an empty list.
        wizard.WMDropFiles({temp / "in" / "2014"});
        wizard.ExactCalendar->setChecked(true);
        ClickPanel(wizard.Panel1);
    });
    progress.FormShow();  // the first wizard, modally, then the first run
    // The wizard closes for a run and comes back after it, so its being visible again means that
    // the first run is over and its files can be checked.
    ASSERT_TRUE(WaitUntil([&] { return wizard.isVisible(); }));
    EXPECT_EQ(ListFiles(temp / "out"), (std::vector<std::string>{"2014/a.jpg", "2014/b.jpg"}));
    EXPECT_FALSE(wizard.FileGroup->isHidden());
    EXPECT_EQ(wizard.Panel1->text(), RunCaption);
    // The list is emptied after a run while the settings stay, so the next run does not stamp the
    // same photos again.
    EXPECT_EQ(wizard.ToMarkList->count(), 0);
    EXPECT_TRUE(wizard.ExactCalendar->isChecked());
    // The request has been taken up and is back at 0, as the next run step starts from there.
    EXPECT_EQ(wizard.StartRequested, 0);

    wizard.NearOrig->setChecked(true);
    wizard.WMDropFiles({temp / "in" / "2014" / "a.jpg"});
    // One click is enough now, as the wizard came back on page 3. It closes the wizard at once, so
    // the wait below cannot succeed on the old window.
    ClickPanel(wizard.Panel1);
    ASSERT_TRUE(WaitUntil([&] { return wizard.isVisible(); }));
    // With this placement the output stands beside the original, under its full name followed by
    // ".Marked.jpg".
    EXPECT_TRUE(fs::exists(temp / "in" / "2014" / "a.jpg.Marked.jpg"));
    EXPECT_EQ(wizard.ToMarkList->count(), 0);
}

// The wizard as the progress window meets it, keeping the settings each run read.
class RecordingRunSource : public MainPageRunSource {
  public:
    using MainPageRunSource::MainPageRunSource;
    // Passes on what the base class read and keeps a copy, so a test can check the settings that
    // the run was really given and not a later read of the controls.
    StampSettings ReadStampSettings() const override {
        Read.push_back(MainPageRunSource::ReadStampSettings());
        return Read.back();
    }
    // Mutable because the overridden method is const.
    mutable std::vector<StampSettings> Read;
};

// A photo that lost its EXIF date, named as WhatsApp names it, stamped from the wizard with every
// date and digit box ticked and a clock shift set: the run reads them all, and the stamped photo
// keeps the source's file times to the nanosecond.
TEST(WizardCycle, ARunReadsTheNameDateDigitAndShiftSettingsAndKeepsTheFileTimes) {
    TempFolder temp;
    fs::create_directory(temp / "in");
    const auto photo = temp / "in" / "IMG-20240131-WA0007.jpg";
    fs::copy_file(SharedPhoto("recurser/Landscape_1.jpg"), photo);
    const timespec accessed{1012345678, 250000000};  // 2002, after the modification
    const timespec modified{981173106, 500000000};   // 2001-02-03 04:05:06.5 UTC
    // utimensat takes the access time first and the modification time second. The two differ in
    // seconds and in fractions, so swapping them or dropping the nanoseconds would be noticed.
    const timespec times[2] = {accessed, modified};
    ASSERT_EQ(utimensat(AT_FDCWD, photo.c_str(), times, 0), 0);

    TPrsFrm progress;
    TMainPage wizard(&progress);
    RecordingRunSource source(wizard);
    progress.SetWizard(&source);
    wizard.OutputFolder = temp / "out";
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return wizard.isVisible(); }));
        wizard.PersianDigits->setChecked(true);
        wizard.TwoDigitTime->setChecked(true);
        ClickPanel(wizard.Panel1);
        wizard.DateFromName->setChecked(true);
        Pick(wizard.ShiftDirection, 0);
        wizard.ShiftDays->setValue(1);
        wizard.ShiftHours->setValue(2);
        wizard.ShiftMinutes->setValue(30);
        ClickPanel(wizard.Panel1);
        wizard.KeepFileTimes->setChecked(true);
        // The output goes into the same folder as the source, which is why the listing below
        // expects both files.
        wizard.NearOrig->setChecked(true);
        wizard.WMDropFiles({temp / "in"});
        ClickPanel(wizard.Panel1);
    });
    progress.FormShow();
    ASSERT_TRUE(WaitUntil([&] { return wizard.isVisible(); }));

    ASSERT_EQ(ListFiles(temp / "in"),
              (std::vector<std::string>{"IMG-20240131-WA0007.jpg",
                                        "IMG-20240131-WA0007.jpg.Marked.jpg"}));
    // The output keeps the whole source name, extension included, with ".Marked.jpg" after it.
    const auto stamped = temp / "in" / "IMG-20240131-WA0007.jpg.Marked.jpg";
    struct stat kept {};
    ASSERT_EQ(stat(stamped.c_str(), &kept), 0);  // before reading it moves the access time
    EXPECT_EQ(kept.st_mtim.tv_sec, modified.tv_sec);
    EXPECT_EQ(kept.st_mtim.tv_nsec, modified.tv_nsec);
    EXPECT_EQ(kept.st_atim.tv_sec, accessed.tv_sec);
    EXPECT_EQ(kept.st_atim.tv_nsec, accessed.tv_nsec);
    DecodedPhoto pixels;
    // Matching file times say nothing about the content, so the photo is decoded as well and its
    // width checked.
    EXPECT_TRUE(DecodeJpeg(testing::ReadBytes(stamped), DecodeExtent::FullImage, pixels));
    EXPECT_EQ(pixels.Width, 1800);

    // An ASSERT, as the loop below would pass without a single check if no settings had been read.
    ASSERT_FALSE(source.Read.empty());
    for (const StampSettings& read : source.Read) {
        EXPECT_TRUE(read.DateFromName);
        EXPECT_EQ(read.ClockShiftMinutes, 1590);  // 1 day 2:30 forward
        EXPECT_TRUE(read.PersianDigits);
        EXPECT_TRUE(read.TwoDigitTime);
        EXPECT_EQ(read.OutputFileTimes, FileTimesChoice::Keep);
    }
}

// Ticking the film look sets its parts in the controls, which stay free to change; unticking puts
// back what they held before, a part changed since included. Kept between starts, the box stays
// ticked and unticking it then leaves the controls as they are.
TEST(TMainPage, TheFilmLookBoxSetsItsPartsAndUntickingPutsBackWhatWasThere) {
    TMainPage page(nullptr);
    // These choices differ from the starting ones, so that putting them back cannot be mistaken
    // for a return to the defaults.
    page.PersianDigits->setChecked(true);
    page.AlignCenter->setChecked(true);
    Pick(page.StampStyleList, static_cast<int>(StampStyle::Box));
    Pick(page.PreDefinedTextList, 2);
    page.FromTopMarg->setText(QStringLiteral("20"));
    page.AutoSizeAmount->setText(QStringLiteral("3"));
    const StampSettings before = page.ReadStampSettings();

    page.FilmLook->click();
    // The expected look is built on the user's choices and not on the defaults, so parts which the
    // look does not set must still be as they were.
    StampSettings look = before;
    ApplyFilmLook(look);
    EXPECT_EQ(Differences(page.ReadStampSettings(), look), "");
    EXPECT_TRUE(page.RadioButton3->isChecked());  // the look's items, in the builder
    // The sample is a left-to-right mark, an apostrophe and the two-digit year, month and day. The
    // digits are ASCII although Persian digits were chosen above, so the look has changed that box
    // too.
    EXPECT_EQ(page.SampleTxt->text(), QStringLiteral("\u200E\u2019" "93 12 10 "));
    EXPECT_EQ(page.tbFontName->text(), QStringLiteral("DSEG7 Classic"));

    // A part changed after the look, then the next part of the run.
    Pick(page.StampStyleList, static_cast<int>(StampStyle::Shadow));
    page.AlignLeft->setChecked(true);
    look.Style = StampStyle::Shadow;
    look.Align = HorizontalAlign::Left;
    EXPECT_EQ(Differences(page.ReadStampSettings(), look), "");
    // Captured while the look is on and two of its parts have been changed, which is the state
    // that the second page starts from below.
    const QVariantMap kept = CaptureChoices(page);
    EXPECT_TRUE(kept.value("filmLook").toBool());

    page.FilmLook->click();
    // The style and the alignment changed after the look are put back as well: box and centre
    // return, not shadow and left.
    EXPECT_EQ(Differences(page.ReadStampSettings(), before), "");
    EXPECT_FALSE(page.RadioButton3->isChecked());

    TMainPage again(nullptr);
    // The new page gets the ticked box and the changed parts as they were kept, without applying
    // the look anew over them.
    ApplyChoices(again, kept);
    EXPECT_TRUE(again.FilmLook->isChecked());
    EXPECT_EQ(Differences(again.ReadStampSettings(), look), "");
    // This page has not seen the choices made before the look, so there is nothing to put back,
    // and unticking changes the box alone.
    again.FilmLook->click();
    EXPECT_FALSE(again.FilmLook->isChecked());
    EXPECT_EQ(Differences(again.ReadStampSettings(), look), "");
}

}  // namespace
}  // namespace stampora
