// The wizard for everyone: every text readable on a light and a dark palette (measured from the
// drawn widgets), the keys that reach every page and link, the font dialog that opens on the
// stamp's font, Qt's dialogs in Persian, the choices kept and put back, the note while overwrite
// is chosen and the word after a run.

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

#include "batch/progress_window.h"
#include "support/fake_wizard.h"
#include "support/test_support.h"
#include "window_kit/fitted_label.h"
#include "window_kit/pressable_labels.h"
#include "window_kit/wizard_look.h"
#include "wizard/main_page.h"
#include "wizard/preview_picture.h"
#include "wizard/preview_window.h"
#include "wizard/remembered_choices.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WaitUntil;

// A dark desktop, as qt6ct's "darker" scheme gives Fusion.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(42, 42, 42));
    dark.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::Link, QColor(42, 130, 218));
    dark.setColor(QPalette::ToolTipBase, QColor(53, 53, 53));
    dark.setColor(QPalette::ToolTipText, Qt::white);
    return dark;
}

// The contrast of a text as drawn: its most common colour is taken for the background, and the
// colour farthest from it in contrast for the letters.
double DrawnContrast(const QImage& drawn) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            ++counts[drawn.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) {
            background = colour, most = count;
        }
    }
    double best = 1;
    for (const auto& [colour, count] : counts) {
        best = std::max(best, ContrastRatio(QColor(colour), QColor(background)));
    }
    return best;
}

// The part of a widget its text is drawn in.
QImage TextOf(QWidget* widget) {
    QRect area = widget->rect();
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button && (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        area = widget->style()->subElementRect(qobject_cast<QCheckBox*>(widget)
                                                   ? QStyle::SE_CheckBoxContents
                                                   : QStyle::SE_RadioButtonContents,
                                               &option, widget);
    }
    return widget->grab(area).toImage();
}

// A text to read: a dash standing for a count not yet known is not one.
bool HasText(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text().size() > 1 && label->pixmap().isNull();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return !button->text().isEmpty();
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        return !field->text().isEmpty();
    }
    return false;
}

TEST(WizardForEveryone, EveryTextReadsAtLeastFourAndAHalfToOneOnALightAndADarkPalette) {
    const QPalette original = QApplication::palette();
    const QString shots = qEnvironmentVariable("STAMPORA_SCREENSHOTS");
    for (const auto& [name, palette] : {std::pair{"light", original}, {"dark", DarkPalette()}}) {
        SCOPED_TRACE(name);
        QApplication::setPalette(palette);
        TMainPage page(nullptr);
        TPrsFrm progress;
        page.show();
        progress.show();
        page.OverWrite->setChecked(true);  // its note shows too
        for (int shown = 1; shown <= 3; ++shown) {
            SCOPED_TRACE(shown);
            for (QWidget* widget : page.findChildren<QWidget*>()) {
                if (!widget->isVisible() || !HasText(widget) || widget == page.TextPreview ||
                    widget->window() != &page) {
                    continue;  // the preview shows the stamp's own colour, whatever it is
                }
                EXPECT_GE(DrawnContrast(TextOf(widget)), 4.5)
                    << widget->metaObject()->className() << " "
                    << widget->property("text").toString().toStdString();
            }
            if (!shots.isEmpty()) {
                page.grab().save(shots + QStringLiteral("/wizard-%1-page-%2.png").arg(name).arg(shown));
            }
            page.Panel1Click();
        }
        for (QWidget* widget : progress.findChildren<QWidget*>()) {
            if (widget->isVisible() && HasText(widget)) {
                EXPECT_GE(DrawnContrast(TextOf(widget)), 4.5)
                    << widget->property("text").toString().toStdString();
            }
        }
    }
    QApplication::setPalette(original);
}

TEST(WizardForEveryone, KeysReachEveryPageAndEscapeLosesNothing) {
    TMainPage page(nullptr);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.WMDropFiles({testing::SharedPhoto("drewnoakes/Kodak DC240.jpg")});
    QTest::keyClick(&page, Qt::Key_N, Qt::AltModifier);
    EXPECT_FALSE(page.TextSetGroup->isHidden());
    QTest::keyClick(&page, Qt::Key_PageDown);
    EXPECT_FALSE(page.FileGroup->isHidden());
    QTest::keyClick(&page, Qt::Key_PageDown);  // no page after the last: nothing runs
    EXPECT_EQ(page.StartRequested, 0);
    QTest::keyClick(&page, Qt::Key_Escape);
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.ToMarkList->count(), 1);
    QTest::keyClick(&page, Qt::Key_P, Qt::AltModifier);
    EXPECT_FALSE(page.TextSetGroup->isHidden());
    QTest::keyClick(&page, Qt::Key_PageUp);
    EXPECT_FALSE(page.FontGroup->isHidden());
    // Each link and panel names its keys for the eye and for screen readers.
    for (QWidget* control : std::initializer_list<QWidget*>{page.Panel1, page.Panel3, page.Label7,
                                                          page.Label25, page.Label5, page.ClearList,
                                                          page.Label9, page.ResetChoices}) {
        EXPECT_FALSE(control->toolTip().isEmpty());
        EXPECT_EQ(control->accessibleDescription(), control->toolTip());
    }
    QTest::keyClick(&page, Qt::Key_N, Qt::AltModifier);
    QTest::keyClick(&page, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(page.Panel1->toolTip(), QStringLiteral("Ctrl+Enter"));
    QTest::keyClick(&page, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(page.StartRequested, 1);
}

// Presses a key where the focus is, as the keyboard does.
void PressAtFocus(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
}

// Tab from the next panel, round the window once: the fields it passes, then the panels.
std::vector<QWidget*> TabRound(TMainPage& page) {
    page.Panel1->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> passed;
    for (int i = 0; i < 80; ++i) {
        PressAtFocus(Qt::Key_Tab);
        passed.push_back(QApplication::focusWidget());
        if (passed.back() == page.Panel1) {
            break;
        }
    }
    return passed;
}

// Tab goes through the fields of the page shown, then to "قبلی" and "بعدی" (or "اجرا"), which
// draw a frame while they have the focus; Space and Enter press them; the run step makes a typed
// output folder with its parents.
TEST(WizardForEveryone, TabReachesThePanelsAfterThePagesFieldsAndSpaceOrEnterPressesThem) {
    TempFolder temp;
    TMainPage page(nullptr);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    // The wizard opens on the first field of its first page, not on a panel.
    EXPECT_EQ(QApplication::focusWidget(), page.tbFontName);
    page.WMDropFiles({testing::SharedPhoto("drewnoakes/Kodak DC240.jpg")});
    for (QGroupBox* shown : {page.FontGroup, page.TextSetGroup, page.FileGroup}) {
        SCOPED_TRACE(shown->title().toStdString());
        const std::vector<QWidget*> passed = TabRound(page);
        ASSERT_GE(passed.size(), 6u);
        const bool first = shown == page.FontGroup;
        const auto panels = passed.end() - (first ? 1 : 2);
        for (auto field = passed.begin(); field != panels; ++field) {
            EXPECT_TRUE(shown->isAncestorOf(*field)) << (*field)->metaObject()->className();
        }
        EXPECT_EQ(passed.back(), page.Panel1);
        if (!first) {
            EXPECT_EQ(*panels, page.Panel3);
        }
        // The focus frame: the panel drawn with the focus differs from the panel without it.
        const QImage focused = page.Panel1->grab().toImage();
        passed.front()->setFocus(Qt::TabFocusReason);
        EXPECT_NE(page.Panel1->grab().toImage(), focused);
        page.Panel1->setFocus(Qt::TabFocusReason);
        if (shown == page.TextSetGroup) {
            page.Panel3->setFocus(Qt::TabFocusReason);
            PressAtFocus(Qt::Key_Return);
            EXPECT_FALSE(page.FontGroup->isHidden());
            page.Panel1->setFocus(Qt::TabFocusReason);
            PressAtFocus(Qt::Key_Space);
            page.Panel1->setFocus(Qt::TabFocusReason);
            PressAtFocus(Qt::Key_Enter);
        } else if (shown == page.FontGroup) {
            PressAtFocus(Qt::Key_Space);
            EXPECT_FALSE(page.TextSetGroup->isHidden());
        }
    }
    EXPECT_EQ(TabRound(page),
              (std::vector<QWidget*>{page.SubFolders, page.Button4, page.Button3, page.ToMarkList,
                                     page.InNewPath,
                                     page.PathEdit, page.RunAfterFinish, page.Lossless,
                                     page.KeepFileTimes, page.Panel3, page.Panel1}));
    page.PathEdit->setFocus(Qt::TabFocusReason);
    page.PathEdit->selectAll();
    QTest::keyClicks(page.PathEdit, QString::fromStdString((temp / "a" / "b" / "out").string()));
    EXPECT_FALSE(page.OutputFolderNote->isVisible());
    EXPECT_EQ(page.Panel1->text(), QStringLiteral("اجرا"));
    page.Panel1->setFocus(Qt::TabFocusReason);
    PressAtFocus(Qt::Key_Return);
    EXPECT_EQ(page.StartRequested, 1);
    EXPECT_TRUE(fs::is_directory(temp / "a" / "b" / "out"));
    EXPECT_EQ(page.ReadStampSettings().OutputFolder, temp / "a" / "b" / "out");
}

TEST(WizardForEveryone, TheFontDialogOpensOnTheStampsFontInPersianAndOkChangesNothing) {
    TMainPage page(nullptr);
    page.show();
    const StampSettings before = page.ReadStampSettings();
    QFont offered;
    QStringList buttons;
    QStringList fields;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        offered = dialog->currentFont();
        for (auto* button : dialog->findChildren<QPushButton*>()) {
            buttons << button->text();
        }
        for (auto* field : dialog->findChildren<QLineEdit*>()) {
            fields << field->text();
        }
        dialog->accept();
    });
    page.Label7Click();
    EXPECT_TRUE(offered.bold());
    EXPECT_NEAR(offered.pointSizeF(), 11 * 72.0 / 96.0, 0.5);
    EXPECT_EQ(offered.family(), QFontInfo(page.TextPreview->font()).family());
    const StampSettings after = page.ReadStampSettings();
    EXPECT_EQ(after.FontFamily, before.FontFamily);
    EXPECT_EQ(after.Bold, before.Bold);
    EXPECT_EQ(after.FontSize, before.FontSize);
    EXPECT_EQ(after.SizeInPoints, before.SizeInPoints);
    // Qt's own words, translated: no button says OK or Cancel in English.
    ASSERT_FALSE(buttons.isEmpty());
    for (const QString& text : buttons) {
        EXPECT_FALSE(text.contains(QStringLiteral("OK")) || text.contains(QStringLiteral("Cancel")))
            << text.toStdString();
    }
    // Its sample line writes what a stamp writes, not Latin letters.
    EXPECT_TRUE(fields.contains(QStringLiteral("۱۴۰۲/۰۱/۰۱ ساعت ۱۲:۳۰ — نمونه")))
        << fields.join(" | ").toStdString();
    EXPECT_FALSE(fields.contains(QStringLiteral("AaBbYyZz")));
}

// The pixels of two drawings that differ plainly: where a text drawn on the second shows.
int PlainlyDifferent(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            count += std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                               std::abs(p.blue() - q.blue())}) > 64;
        }
    }
    return count;
}

// The colour sample on the font page shows whatever the colour: a light one, a dark one, the
// page's own grey.
TEST(WizardForEveryone, TheColourSampleShowsForAnyColour) {
    TMainPage page(nullptr);
    page.show();
    const QColor colours[] = {Qt::white, Qt::yellow, Qt::black, QColor(240, 240, 240),
                              page.palette().color(QPalette::Window), QColor(128, 128, 128)};
    for (const QColor& colour : colours) {
        SCOPED_TRACE(colour.name().toStdString());
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setCurrentColor(colour);
            dialog->accept();
        });
        page.Label25Click();
        ASSERT_EQ(page.DialogColor, colour);
        const QImage sample = page.TextPreview->grab().toImage();
        if (const QString shots = qEnvironmentVariable("STAMPORA_SCREENSHOTS");
            !shots.isEmpty() && colour == Qt::white) {
            page.grab().save(shots + QStringLiteral("/wizard-font-page-white.png"));
        }
        SetTextColor(page.TextPreview, Qt::transparent, ColorUse::Sample);  // its background alone
        const QImage empty = page.TextPreview->grab().toImage();
        EXPECT_GT(PlainlyDifferent(sample, empty), 40);
    }
}

// The empty preview's words read 4.5 : 1 on a light and a dark desktop.
TEST(WizardForEveryone, TheEmptyPreviewReadsOnALightAndADarkPalette) {
    const QPalette original = QApplication::palette();
    for (const auto& [name, palette] : {std::pair{"light", original}, {"dark", DarkPalette()}}) {
        SCOPED_TRACE(name);
        QApplication::setPalette(palette);
        TMainPage page(nullptr);
        page.show();
        page.OpenPreview();
        ASSERT_TRUE(WaitUntil([&] { return page.Preview->PhotoName->text().size() > 0; }));
        EXPECT_GE(DrawnContrast(page.Preview->Picture->grab().toImage()), 4.5);
    }
    QApplication::setPalette(original);
}

TEST(WizardForEveryone, ChoicesAreKeptBetweenStartsAndTheLinkPutsTheStartValuesBack) {
    TempFolder temp;
    QSettings kept(QString::fromStdString((temp / "Stampora.conf").string()), QSettings::IniFormat);
    StampSettings chosen;
    QVariantMap startValues;
    {
        TMainPage page(nullptr);
        startValues = page.StartValues;
        page.DialogFont = QFont(QStringLiteral("DejaVu Sans"), 20);
        page.DialogColor = QColor(10, 200, 30);
        page.SizeFromLongSide->setChecked(true);
        page.StampStyleList->setCurrentIndex(2);
        page.LTopLeft->setChecked(true);
        page.FromLeftMarg->setText(QStringLiteral("9"));
        page.AlignCenter->setChecked(true);
        page.RadioButton3->setChecked(true);
        page.SelectedObj->setCurrentIndex(4);  // the year
        page.Button1Click();
        page.TextOptIfNoDate->setCurrentIndex(4);
        page.CnYear->setValue(1399);
        page.ShiftDirection->setCurrentIndex(1);
        page.ShiftHours->setValue(3);
        page.DateFromName->setChecked(true);
        page.Lossless->setChecked(true);
        page.NearOrig->setChecked(true);
        page.MonthNamesList->setCurrentIndex(2);  // Pashto
        page.StripBelow->setChecked(true);
        page.StripColor = QColor(0x20, 0x40, 0x60);
        page.StripColorList->setCurrentIndex(2);
        page.OutputFolder = temp / "elsewhere";
        page.WMDropFiles({testing::SharedPhoto("drewnoakes/Kodak DC240.jpg")});
        chosen = page.ReadStampSettings();
        StoreChoices(CaptureChoices(page), kept);
    }
    TMainPage page(nullptr);
    ApplyChoices(page, StoredChoices(CaptureChoices(page), kept));
    const StampSettings restored = page.ReadStampSettings();
    EXPECT_EQ(restored.FontFamily, "DejaVu Sans");
    EXPECT_EQ(restored.ColorRgb, chosen.ColorRgb);
    EXPECT_EQ(restored.FontSize, chosen.FontSize);
    EXPECT_TRUE(restored.SizeFromLongSide);
    EXPECT_EQ(restored.Style, StampStyle::Shadow);
    EXPECT_EQ(restored.Edge, VerticalEdge::Top);
    EXPECT_EQ(restored.FromLeftMarg, "9");
    EXPECT_EQ(restored.Align, HorizontalAlign::Center);
    ASSERT_EQ(restored.Template.ItemCount, 1);
    EXPECT_EQ(restored.Template.ItemKinds[0], ikYear);
    EXPECT_EQ(restored.Fallback, FallbackSource::TypedDate);
    EXPECT_EQ(restored.TypedDate.Year, 1399);
    EXPECT_EQ(restored.ClockShiftMinutes, -180);
    EXPECT_TRUE(restored.DateFromName && restored.Lossless);
    EXPECT_EQ(restored.Where, Placement::NearOrig);
    EXPECT_EQ(restored.OutputFolder, temp / "elsewhere");
    EXPECT_EQ(restored.MonthNames, MonthNameSet::Pashto);
    EXPECT_TRUE(restored.StripBelow);
    EXPECT_EQ(restored.StripColorRgb, 0x204060u);
    EXPECT_FALSE(page.CnYear->isHidden());  // the typed date's fields show with it
    EXPECT_FALSE(page.SelectedObj->isHidden());  // and the item builder
    EXPECT_EQ(page.ToMarkList->count(), 0);  // the list is never kept

    page.ResetChoicesClick();
    EXPECT_EQ(CaptureChoices(page), startValues);
    const StampSettings reset = page.ReadStampSettings();
    EXPECT_EQ(reset.FontFamily, "B Zar");
    EXPECT_EQ(reset.Where, Placement::InNewPath);
    EXPECT_EQ(reset.Template.ItemCount, ReadyMadeStampTemplate(0).ItemCount);
    EXPECT_TRUE(page.CnYear->isHidden());
}

// Upright became the start value after every wizard had kept "off" as a choice: that old choice
// does not hold it off; turning it off now is kept.
TEST(WizardForEveryone, UprightStartsOnOverChoicesKeptBeforeAndItsOffIsKept) {
    TempFolder temp;
    QSettings kept(QString::fromStdString((temp / "Stampora.conf").string()), QSettings::IniFormat);
    kept.setValue(QStringLiteral("choices/upright"), false);
    {
        TMainPage page(nullptr);
        ApplyChoices(page, StoredChoices(CaptureChoices(page), kept));
        EXPECT_TRUE(page.Upright->isChecked());
        EXPECT_TRUE(page.ReadStampSettings().Upright);
        page.Upright->setChecked(false);
        StoreChoices(CaptureChoices(page), kept);
    }
    TMainPage page(nullptr);
    ApplyChoices(page, StoredChoices(CaptureChoices(page), kept));
    EXPECT_FALSE(page.ReadStampSettings().Upright);
    page.ResetChoicesClick();
    EXPECT_TRUE(page.ReadStampSettings().Upright);
}

TEST(WizardForEveryone, OverwriteSaysWhatItDoesAndTheWizardSaysHowTheRunWent) {
    TMainPage page(nullptr);
    page.show();
    page.Panel1Click();
    page.Panel1Click();
    EXPECT_FALSE(page.OverwriteNote->isVisible());
    page.OverWrite->click();
    ASSERT_TRUE(page.OverwriteNote->isVisible());
    const QString reencoded = page.OverwriteNote->text();
    page.Lossless->click();
    EXPECT_NE(page.OverwriteNote->text(), reencoded);
    EXPECT_TRUE(page.OverwriteNote->text().contains(QStringLiteral("برداشت")));
    page.InNewPath->click();
    EXPECT_FALSE(page.OverwriteNote->isVisible());

    MainPageRunSource source(page);
    source.ShowLastRun({.Stamped = 2000, .Failed = 3, .Total = 2003});
    EXPECT_TRUE(page.LastRun->isVisible());
    EXPECT_EQ(page.LastRun->text(), QStringLiteral("۲٬۰۰۰ عکس مهر خورد، ۳ ناموفق"));
    source.ShowLastRun({.Stamped = 450, .Failed = 3, .Total = 2000, .Cancelled = true});
    EXPECT_EQ(page.LastRun->text(), QStringLiteral("لغو شد پس از ۴۵۳ از ۲٬۰۰۰ عکس"));
    page.WMDropFiles({testing::SharedPhoto("drewnoakes/Kodak DC240.jpg")});
    EXPECT_FALSE(page.LastRun->isVisible());
}

}  // namespace
}  // namespace stampora
