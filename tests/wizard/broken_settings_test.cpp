// A settings file with values no control can hold or no run can use (hand-edited, from another
// version, half-written, not a settings file at all): each value starts as its start value, the
// run's settings stamp a photo, and the file the wizard writes next holds no broken value.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>

#include "stamping/process_photo.h"
#include "support/test_support.h"
#include "window_kit/path_text.h"
#include "wizard/main_page.h"
#include "wizard/remembered_choices.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// What a control shows for a kept choice, read from the control itself.
QVariant Shown(const TMainPage& page, const QString& key) {
    const std::map<QString, std::function<QVariant()>> shown = {
        {"autoSize", [&] { return page.AutoSize->isChecked(); }},
        {"autoSizeAmount", [&] { return page.AutoSizeAmount->text(); }},
        {"fromTopMarg", [&] { return page.FromTopMarg->text(); }},
        {"fromLeftMarg", [&] { return page.FromLeftMarg->text(); }},
        {"customText", [&] { return page.TheTxt->text(); }},
        {"typedDay", [&] { return page.CnDay->value(); }},
        {"typedYear", [&] { return page.CnYear->value(); }},
        {"shiftDays", [&] { return page.ShiftDays->value(); }},
        {"shiftMinutes", [&] { return page.ShiftMinutes->value(); }},
        {"style", [&] { return page.StampStyleList->currentIndex(); }},
        {"fallback", [&] { return page.TextOptIfNoDate->currentIndex(); }},
        {"edge", [&] { return page.LTopLeft->isChecked() ? 1 : 0; }},
        {"placement", [&] { return page.InNewPath->isChecked() ? 0 : page.OverWrite->isChecked() ? 1 : 2; }},
        {"font", [&] { return page.DialogFont.toString(); }},
        {"colour", [&] { return page.DialogColor.name(); }},
        {"template", [&] { return page.Template.ItemCount; }},
        {"outputFolder", [&] { return page.PathEdit->text(); }},
        {"monthNames", [&] { return page.MonthNamesList->currentIndex(); }},
    };
    return shown.at(key)();
}

QVariant ShownAtStart(const QString& key) {
    TMainPage page(nullptr);
    if (key == "template") {
        page.RadioButton3->setChecked(true);  // the items show in the advanced mode only
        ApplyChoices(page, page.StartValues);
    }
    return Shown(page, key);
}

QVariantList TemplateOf(std::initializer_list<std::pair<int, QString>> items) {
    QVariantList list;
    for (const auto& [kind, text] : items) {
        list.push_back(QVariant(QVariantList{kind, text}));
    }
    return list;
}

QVariantList ManyItems(int count) {
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        list.push_back(QVariant(QVariantList{int{ikYear}, QString()}));
    }
    return list;
}

struct BrokenValue {
    QString Key;
    QVariant Value;
};

// The photo stamped with the run's settings, beside itself.
bool Stamps(const StampSettings& read, const TempFolder& temp) {
    StampSettings settings = read;
    settings.Where = Placement::NearOrig;
    const fs::path photo = temp / "photo.jpg";
    fs::copy_file(testing::SharedPhoto("drewnoakes/Kodak DC240.jpg"), photo,
                  fs::copy_options::overwrite_existing);
    const PhotoOutcome outcome = ProcessPhoto(photo, settings);
    return outcome.Succeeded();
}

TEST(BrokenSettings, EachBrokenValueStartsAsItsStartValueAndIsNeverKeptAgain) {
    TempFolder temp;
    testing::WriteBytes(temp / "a file", {1, 2, 3});
    const QString file = PathText(temp / "a file");
    const BrokenValue cases[] = {
        {"autoSizeAmount", "-5"},  // the size box kept "-", and every run failed
        {"autoSizeAmount", "x"},
        {"autoSizeAmount", ""},
        {"autoSizeAmount", "0"},  // draws no stamp
        {"autoSizeAmount", "12"},
        {"fromTopMarg", "-1"},
        {"fromTopMarg", "100"},
        {"fromTopMarg", "1e2"},
        {"fromLeftMarg", " 5"},
        {"autoSize", "maybe"},
        {"typedDay", "32"},
        {"typedDay", "zero"},
        {"typedYear", "0"},
        {"shiftDays", "-3"},
        {"shiftMinutes", "60"},
        {"style", "7"},
        {"style", "-1"},
        {"fallback", "two"},
        {"edge", "2"},
        {"placement", "-1"},
        {"font", ""},
        {"font", ",,,,"},
        {"font", "DejaVu Sans"},  // no size
        {"font", ",12,-1,5,700,0,0,0,0,0"},  // no family
        {"font", "DejaVu Sans,-1,0,5,400,0,0,0,0,0"},  // no size
        {"font", "DejaVu Sans,-1,100000,5,400,0,0,0,0,0"},
        {"colour", "not a colour"},
        {"colour", "#12345"},
        {"colour", "#00ff8000"},  // see-through
        {"template", "not a list"},
        {"template", ManyItems(MaxStampItems + 1)},
        {"template", TemplateOf({{99, ""}})},
        {"template", TemplateOf({{ikYear, ""}, {ikText, ""}})},
        {"template", TemplateOf({{ikText, QStringLiteral("a\u0007b")}})},
        {"customText", QStringLiteral("line\nbreak")},
        {"customText", QStringLiteral("esc\u001b")},
        {"outputFolder", "relative/folder"},
        {"outputFolder", ""},
        {"outputFolder", file},  // a file where the folder should be
        {"outputFolder", file + "/under"},
        {"outputFolder", PathText(temp / "out\u0001")},
        {"monthNames", "3"},
        {"monthNames", "-1"},
        {"monthNames", "dari"},
        {"template", TemplateOf({{LastStampItemKind + 1, ""}})},
    };
    for (const auto& [key, value] : cases) {
        SCOPED_TRACE((key + "=" + value.toString()).toStdString());
        const QString path = PathText(temp / "Stampora.conf");
        fs::remove(temp / "Stampora.conf");
        {
            QSettings kept(path, QSettings::IniFormat);
            kept.setValue("choices/" + key, value);
            if (key == "template") {
                kept.setValue("choices/textMode", 1);
            }
        }
        QSettings kept(path, QSettings::IniFormat);
        TMainPage page(nullptr);
        ApplyChoices(page, StoredChoices(CaptureChoices(page), kept));
        EXPECT_EQ(Shown(page, key), ShownAtStart(key));
        EXPECT_TRUE(Stamps(page.ReadStampSettings(), temp));
        StoreChoices(CaptureChoices(page), kept);
        QSettings written(path, QSettings::IniFormat);
        EXPECT_EQ(written.value("choices/" + key), page.StartValues.value(key));
    }
}

// Text typed into a field that is not a number a run can use is not kept for the next start.
TEST(BrokenSettings, AFieldTypedEmptyIsKeptAsItsStartValue) {
    TempFolder temp;
    QSettings kept(PathText(temp / "Stampora.conf"), QSettings::IniFormat);
    TMainPage page(nullptr);
    page.AutoSizeAmount->clear();
    page.FromTopMarg->setText(QStringLiteral("0"));  // a margin of nothing is a margin
    page.FromLeftMarg->clear();
    page.RememberChoices();
    StoreChoices(CaptureChoices(page), kept);
    EXPECT_EQ(kept.value("choices/autoSizeAmount").toString(), QStringLiteral("2"));
    EXPECT_EQ(kept.value("choices/fromTopMarg").toString(), QStringLiteral("0"));
    EXPECT_EQ(kept.value("choices/fromLeftMarg").toString(), QStringLiteral("5"));
}

// Not a settings file at all: the wizard starts from its start values, and writes a sound file.
TEST(BrokenSettings, AFileOfGarbageStartsFromTheStartValuesAndIsWrittenSound) {
    TempFolder temp;
    std::vector<uint8_t> garbage = {0xFF, 0xD8, 0x00, '[', 'c', 'h', 'o', 0x0A, '=', '=', 0x00};
    for (int i = 0; i < 4000; ++i) {
        garbage.push_back(static_cast<uint8_t>((i * 7919) % 251));
    }
    testing::WriteBytes(temp / "Stampora.conf", garbage);
    const QString path = PathText(temp / "Stampora.conf");
    QVariantMap written;
    {
        QSettings kept(path, QSettings::IniFormat);
        TMainPage page(nullptr);
        ApplyChoices(page, StoredChoices(CaptureChoices(page), kept));
        EXPECT_EQ(CaptureChoices(page), page.StartValues);
        EXPECT_TRUE(Stamps(page.ReadStampSettings(), temp));
        StoreChoices(CaptureChoices(page), kept);
        written = page.StartValues;
    }
    QSettings kept(path, QSettings::IniFormat);
    EXPECT_EQ(kept.status(), QSettings::NoError);
    TMainPage page(nullptr);
    EXPECT_EQ(StoredChoices(QVariantMap{}, kept), QVariantMap{});  // only known keys are read
    ApplyChoices(page, StoredChoices(CaptureChoices(page), kept));
    EXPECT_EQ(CaptureChoices(page), written);
    kept.beginGroup("choices");
    EXPECT_EQ(kept.childKeys().size(), written.size());
}

}  // namespace
}  // namespace stampora
