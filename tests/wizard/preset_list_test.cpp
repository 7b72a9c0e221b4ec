// The presets on page 1 of the real wizard: saved under a typed name (asked before replacing
// one), applied, renamed and deleted through their buttons; a broken preset in the folder never
// stops the wizard, and applying it says what is wrong while its sound values apply.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "presets/preset_choices.h"
#include "presets/preset_file.h"
#include "support/fake_wizard.h"
#include "support/test_support.h"
#include "window_kit/path_text.h"
#include "wizard/main_page.h"
#include "wizard/remembered_choices.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// The next modal dialog of the kind (one not met before), once it is up. Polled by a timer rather
// than waited for: whatever runs the event loop before the dialog opens must not wait inside it.
template <typename Dialog>
void WhenUp(std::function<void(Dialog*)> action) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible() && !dialog->property("answered").toBool()) {
            dialog->setProperty("answered", true);
            poll->stop();
            poll->deleteLater();
            action(dialog);
        }
    });
    poll->start(10);
}

// Types the name; then, if asked, answers the next message box by its button.
void TypeName(const QString& name, std::function<void(QMessageBox*)> then = {}) {
    WhenUp<QInputDialog>([=](QInputDialog* dialog) {
        if (then) {
            WhenUp<QMessageBox>(then);
        }
        dialog->setTextValue(name);
        dialog->accept();
    });
}

std::function<void(QMessageBox*)> Press(QMessageBox::StandardButton button,
                                        QString* said = nullptr) {
    return [=](QMessageBox* box) {
        if (said != nullptr) {
            *said = box->text();
        }
        box->button(button)->click();
    };
}

QStringList Listed(const TMainPage& page) {
    QStringList names;
    for (int i = 0; i < page.PresetList->count(); ++i) {
        names << page.PresetList->item(i)->text();
    }
    return names;
}

void Choose(TMainPage& page, const QString& name) {
    const auto found = page.PresetList->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    page.PresetList->setCurrentItem(found.first());
}

class WizardPresets : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", PathText(temp_ / "config").toUtf8().constData(), 1);
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    TempFolder temp_;
};

TEST_F(WizardPresets, SaveApplyRenameAndDeleteThroughTheButtons) {
    TMainPage page(nullptr);
    page.DialogColor = QColor(0x12, 0x34, 0x56);
    page.StampStyleList->setCurrentIndex(3);
    page.PersianDigits->setChecked(true);
    page.LTopLeft->setChecked(true);
    const QVariantMap saved = CaptureChoices(page);

    // A name that cannot be a file's is refused and asked again; cancelling saves nothing.
    WhenUp<QInputDialog>([](QInputDialog* dialog) {
        WhenUp<QMessageBox>([](QMessageBox* box) {
            WhenUp<QInputDialog>([](QInputDialog* again) { again->reject(); });
            box->button(QMessageBox::Ok)->click();
        });
        dialog->setTextValue(QStringLiteral("a/b"));
        dialog->accept();
    });
    page.SavePresetButton->click();
    EXPECT_TRUE(PresetNames().isEmpty());

    TypeName(QStringLiteral("عروسی"));
    page.SavePresetButton->click();
    EXPECT_EQ(Listed(page), QStringList{QStringLiteral("عروسی")});
    ASSERT_TRUE(fs::exists(PresetFolder() / PathFromText(QStringLiteral("عروسی.conf"))));

    // Saving over it asks first: no keeps the file, yes replaces it.
    page.StampStyleList->setCurrentIndex(1);
    TypeName(QStringLiteral("عروسی"), Press(QMessageBox::No));
    page.SavePresetButton->click();
    EXPECT_EQ(ReadPresetFile(PresetPath(QStringLiteral("عروسی"))).Choices.value("style").toInt(),
              3);

    page.ResetChoicesClick();
    ASSERT_NE(CaptureChoices(page), saved);
    Choose(page, QStringLiteral("عروسی"));
    page.ApplyPresetButton->click();
    EXPECT_EQ(CaptureChoices(page), saved);

    TypeName(QStringLiteral("عروسی"), Press(QMessageBox::Yes));
    page.StampStyleList->setCurrentIndex(1);
    page.SavePresetButton->click();
    EXPECT_EQ(ReadPresetFile(PresetPath(QStringLiteral("عروسی"))).Choices.value("style").toInt(),
              1);

    // Renamed: to a name that is taken it is refused; to a free one the file moves.
    ASSERT_TRUE(WritePresetFile(PresetPath("other"), saved));
    page.ShowPresets(QStringLiteral("عروسی"));
    QString said;
    TypeName(QStringLiteral("other"), Press(QMessageBox::Ok, &said));
    page.RenamePresetButton->click();
    EXPECT_FALSE(said.isEmpty());
    EXPECT_EQ(Listed(page), (QStringList{"other", QStringLiteral("عروسی")}));
    TypeName(QStringLiteral("تولد"));
    page.RenamePresetButton->click();
    EXPECT_EQ(Listed(page), (QStringList{"other", QStringLiteral("تولد")}));
    EXPECT_EQ(page.PresetList->currentItem()->text(), QStringLiteral("تولد"));

    // Deleted after a yes; a no keeps it.
    WhenUp<QMessageBox>(Press(QMessageBox::No));
    page.DeletePresetButton->click();
    EXPECT_EQ(PresetNames().size(), 2);
    WhenUp<QMessageBox>(Press(QMessageBox::Yes));
    page.DeletePresetButton->click();
    EXPECT_EQ(PresetNames(), QStringList{"other"});
    EXPECT_EQ(Listed(page), QStringList{"other"});
}

TEST_F(WizardPresets, ABrokenPresetListsAndSaysWhatIsWrongWhileItsSoundValuesApply) {
    fs::create_directories(PresetFolder());
    std::ofstream(PresetFolder() / "broken.conf")
        << "[preset]\nversion=9\n[choices]\ncolour=#zzzzzz\nstyle=2\npersianDigits=true\n"
           "edge=7\nglow=on\n";
    std::ofstream(PresetFolder() / "garbage.conf") << std::string("\x00\xff\x13[", 4);
    TMainPage page(nullptr);  // starts with them in the folder
    EXPECT_EQ(Listed(page), (QStringList{"broken", "garbage"}));

    QString said;
    Choose(page, "broken");
    WhenUp<QMessageBox>(Press(QMessageBox::Ok, &said));
    page.ApplyPresetButton->click();
    EXPECT_EQ(page.StampStyleList->currentIndex(), 2);
    EXPECT_TRUE(page.PersianDigits->isChecked());
    EXPECT_EQ(page.DialogColor, QColor(255, 128, 0));  // the start value
    EXPECT_TRUE(page.LDownLeft->isChecked());
    const QString file = PathText(PresetFolder() / "broken.conf");
    EXPECT_TRUE(said.contains(file)) << said.toStdString();
    for (const char* key : {"preset/version", "colour", "edge", "glow"}) {
        EXPECT_TRUE(said.contains(QString::fromLatin1(key))) << key;
    }
    EXPECT_TRUE(said.contains(QStringLiteral("تازه‌تری"))) << said.toStdString();

    Choose(page, "garbage");
    WhenUp<QMessageBox>(Press(QMessageBox::Ok, &said));
    page.ApplyPresetButton->click();
    EXPECT_TRUE(said.contains(QStringLiteral("پرونده تنظیمات (متن INI) نیست")))
        << said.toStdString();
}

// The presets' mapping knows every key the wizard keeps, and takes a value where the wizard's
// own controls take it: a choice added to the wizard without its line in the mapping, or a
// control's range changed on one side only, fails here.
TEST(PresetKeys, AreTheWizardsKeysWithTheWizardsRanges) {
    TMainPage start(nullptr);
    const QStringList kept = CaptureChoices(start).keys();
    QStringList known = PresetKeys();
    known.sort();
    EXPECT_EQ(kept, known);
    const QStringList probes = {"-1", "0",   "1",    "2",    "3",    "4",     "5",    "9",  "10",
                                "11", "12",  "13",   "23",   "24",   "31",    "32",   "59", "60",
                                "99", "100", "3650", "3651", "9999", "10000", "true", "x",  ""};
    for (const QString& key : kept) {
        if (QStringList{"font", "colour", "template", "outputFolder", "customText"}.contains(key)) {
            continue;  // not numbers: their checks are the same functions
        }
        for (const QString& value : probes) {
            TMainPage page(nullptr);
            ApplyChoices(page, {{key, value}});
            const bool wizardTakes = CaptureChoices(page).value(key).toString() == value;
            const bool presetTakes =
                SettingsFromChoices({{key, value}}, StampSettings{}).Problems.empty();
            EXPECT_EQ(presetTakes, wizardTakes || start.StartValues.value(key).toString() == value)
                << key.toStdString() << "=" << value.toStdString();
        }
    }
}

}  // namespace
}  // namespace stampora
