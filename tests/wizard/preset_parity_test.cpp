// A preset made in the real wizard stamps a photo byte for byte alike through the wizard's run
// (applied from the list on page 1) and through stampora-cli --preset: both front ends read the
// choices through one mapping, and this shows that the wizard's own controls agree with it.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "batch/progress_window.h"
#include "cli/cli_runner.h"
#include "presets/preset_file.h"
#include "support/fake_wizard.h"
#include "support/test_support.h"
#include "window_kit/path_text.h"
#include "window_kit/pressable_labels.h"
#include "wizard/main_page.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WaitUntil;

// Answers the name dialog once it is up (polled: the save may run the event loop first).
void TypeName(const QString& name) {
    // The timer has no parent and frees itself once it has answered. The name is captured by
    // value, as this function returns before the dialog is up.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, name] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            // Stopped before the dialog is accepted, so that no later tick answers another one;
            // deleteLater, because this runs inside the timer's own signal.
            poll->stop();
            poll->deleteLater();
            dialog->setTextValue(name);
            dialog->accept();
        }
    });
    poll->start(10);
}

// The builder's entries by their place in its list.
void AddItems(TMainPage& page, std::initializer_list<int> entries) {
    page.RadioButton3->setChecked(true);
    // Clicked in one by one, so the order given is the order in the stamp, and an entry may come
    // twice: in {0, 1, 8, 2, 8, 4, 10, 3} both 8s are the slashes of day / month / year.
    for (const int entry : entries) {
        page.SelectedObj->setCurrentIndex(entry);
        page.Button1->click();
    }
}

// The name is also the preset's name, the --preset argument and part of two folder names, so it
// must be unique and fit for a file name.
struct Preset {
    const char* Name;
    std::function<void(TMainPage&)> Choose;
};

// The first entry must stay the one that changes nothing: its two stamps are what the test's last
// loop compares all the others with.
const Preset Presets[] = {
    {"start-values", [](TMainPage&) {}},
    {"font-colour-outline",
     [](TMainPage& p) {
         QFont font(QStringLiteral("DejaVu Sans"));
         font.setItalic(true);
         font.setPixelSize(30);
         p.DialogFont = font;
         p.DialogColor = QColor(0x33, 0x66, 0xFF);
         p.StampStyleList->setCurrentIndex(1);
     }},
    {"items-top-right",
     [](TMainPage& p) {
         p.TheTxt->setText(QStringLiteral("عکس "));
         AddItems(p, {0, 1, 8, 2, 8, 4, 10, 3});  // text, day / month / year - month name
         p.LTopLeft->setChecked(true);
         p.AlignRight->setChecked(true);
         p.FromTopMarg->setText("5");
         p.FromLeftMarg->setText("10");
     }},
    {"digits-calendar-box",
     [](TMainPage& p) {
         p.PreDefinedTextList->setCurrentIndex(1);
         // Qt does not send activated for an index set from code, so the handler is called by
         // hand.
         p.PreDefinedTextListChange();
         p.StampStyleList->setCurrentIndex(3);
         p.PersianDigits->setChecked(true);
         p.TwoDigitTime->setChecked(true);
         p.ExactCalendar->setChecked(true);
         p.AlignCenter->setChecked(true);
     }},
    {"lossless-shadow-long-side",
     [](TMainPage& p) {
         p.Lossless->setChecked(true);
         p.StampStyleList->setCurrentIndex(2);
         p.SizeFromLongSide->setChecked(true);
         p.AutoSizeAmount->setText("4");
         p.DialogColor = QColor(Qt::white);
     }},
    {"points-shift-not-upright",
     [](TMainPage& p) {
         p.AutoSize->setChecked(false);
         QFont font(QStringLiteral("DejaVu Serif"));
         font.setBold(true);
         font.setPointSize(16);  // a fixed size that fits the smaller photo
         p.DialogFont = font;
         // Entry 1 shifts the clock back: 3 days, 2 hours and 30 minutes make 4320 + 150, a shift
         // of -4470 minutes.
         p.ShiftDirection->setCurrentIndex(1);
         p.ShiftDays->setValue(3);
         p.ShiftHours->setValue(2);
         p.ShiftMinutes->setValue(30);
         p.Upright->setChecked(false);
     }},
    {"film-look", [](TMainPage& p) { p.FilmLook->click(); }},
    {"pashto-weekday-dual-date",
     [](TMainPage& p) {
         p.MonthNamesList->setCurrentIndex(2);
         AddItems(p, {11, 1, 3, 4, 10, 17, 18, 15});  // weekday day month year - gday gmonth gyear
     }},
    {"white-strip",
     [](TMainPage& p) {
         p.StripBelow->setChecked(true);
         p.DialogColor = QColor(0x20, 0x20, 0x80);
     }},
    {"black-strip",
     [](TMainPage& p) {
         p.StripBelow->setChecked(true);
         p.StripColorList->setCurrentIndex(1);
     }},
    {"chosen-strip-lossless",
     [](TMainPage& p) {
         p.StripBelow->setChecked(true);
         p.StripColor = QColor(0x30, 0x60, 0x20);
         p.StripColorList->setCurrentIndex(2);
         p.Lossless->setChecked(true);
         p.AlignCenter->setChecked(true);
     }},
};

TEST(PresetParity, TheWizardAndTheCommandLineStampAlikeWithOnePreset) {
    TempFolder temp;
    // Set before the first wizard is made, so that presets are saved and looked up under the
    // temporary folder by both front ends.
    setenv("XDG_CONFIG_HOME", PathText(temp / "config").toUtf8().constData(), 1);
    fs::create_directories(temp / "in");
    const fs::path photos[] = {temp / "in" / "upright.jpg", temp / "in" / "turned.jpg"};
    fs::copy_file(testing::SharedPhoto("drewnoakes/Kodak DC240.jpg"), photos[0]);
    fs::copy_file(testing::SharedPhoto("drewnoakes/Apple iPhone 5.jpg"), photos[1]);  // 180°
    // Two for each preset, the upright photo and then the turned one, so preset k has places 2k
    // and 2k + 1.
    std::vector<std::vector<uint8_t>> stamped;
    for (const Preset& preset : Presets) {
        SCOPED_TRACE(preset.Name);
        const QString name = QString::fromLatin1(preset.Name);
        const fs::path wizardOut = temp / (std::string("wizard-") + preset.Name);
        const fs::path cliOut = temp / (std::string("cli-") + preset.Name);
        {
            TMainPage maker(nullptr);
            preset.Choose(maker);
            // The wizard that runs is never given this folder directly: its files land there only
            // if the preset carried it over.
            maker.OutputFolder = wizardOut;
            // Must come before the click, which does not return until the name dialog is answered.
            TypeName(name);
            maker.SavePresetButton->click();
        }
        ASSERT_TRUE(fs::exists(PresetPath(name)));

        // A wizard at its start values applies the preset from the list and runs.
        TPrsFrm progress;
        TMainPage wizard(&progress);
        MainPageRunSource source(wizard);
        progress.SetWizard(&source);
        // Queued first, since it runs only when an event loop does. A failed ASSERT inside leaves
        // this lambda, not the test.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(WaitUntil([&] { return wizard.isVisible(); }));
            wizard.PresetList->setCurrentItem(
                wizard.PresetList->findItems(name, Qt::MatchExactly).value(0));
            wizard.ApplyPresetButton->click();
            // Two presses lead from page 1 to the last page, where the same panel starts the run.
            QTest::mouseClick(wizard.Panel1, Qt::LeftButton);
            QTest::mouseClick(wizard.Panel1, Qt::LeftButton);
            wizard.WMDropFiles({photos[0], photos[1]});
            QTest::mouseClick(wizard.Panel1, Qt::LeftButton);
        });
        progress.FormShow();
        // The wizard is visible before the run too, so that alone would not show the run is over;
        // the file of the last photo dropped must be there as well.
        ASSERT_TRUE(WaitUntil(
            [&] { return wizard.isVisible() && fs::exists(wizardOut / "in" / "turned.jpg"); }));

        // --output sends these files to a folder of their own, in place of the one saved in the
        // preset.
        const auto run = testing::RunCli({"--preset", preset.Name, "--output", cliOut.string(),
                                          photos[0].string(), photos[1].string()},
                                         temp.Path());
        ASSERT_EQ(run.ExitCode, 0) << run.Err;
        for (const char* photo : {"upright.jpg", "turned.jpg"}) {
            const auto fromWizard = testing::ReadBytes(wizardOut / "in" / photo);
            EXPECT_EQ(fromWizard, testing::ReadBytes(cliOut / "in" / photo)) << photo;
            stamped.push_back(fromWizard);
        }
    }
    unsetenv("XDG_CONFIG_HOME");
    // Each preset changes the stamp: neither front end passed over what it holds.
    for (size_t i = 2; i < stamped.size(); ++i) {
        // i % 2 finds the same photo at the start values and i / 2 the preset: place 7 is the
        // turned photo of Presets[3], compared with place 1.
        EXPECT_NE(stamped[i], stamped[i % 2]) << Presets[i / 2].Name;
    }
}

}  // namespace
}  // namespace stampora
