// Presets on the command line: kept from a line and read back as its base, the override rule,
// and broken preset files, which are bad options that name the file and the key.

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "cli/cli_options.h"
#include "cli/cli_preset.h"
#include "cli/cli_runner.h"
#include "presets/preset_choices.h"
#include "presets/preset_file.h"
#include "support/test_support.h"
#include "window_kit/path_text.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Gives the line as one text, so that a failure inside a loop tells which line it came from.
std::string Joined(const std::vector<std::string>& arguments) {
    std::string out;
    for (const auto& argument : arguments) {
        out += (out.empty() ? "" : " ") + argument;
    }
    return out;
}

// The desktop's configuration folder in a temporary folder, for this process and the runs it
// starts.
class CliPresets : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument, 1, replaces a value that is already set, so the tests do not read or
        // write the presets of whoever runs them. It has to be set before a preset path is asked
        // for or a child process is started.
        setenv("XDG_CONFIG_HOME", PathText(temp_ / "config").toUtf8().constData(), 1);
        // Made in advance because fs::is_empty, used below to show that nothing was stamped,
        // throws for a folder that does not exist.
        fs::create_directories(temp_ / "out");
    }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    // Takes the arguments by value, since it adds a photo at the end. A line without a photo
    // therefore cannot be tried through this method; SaveAloneReplacesThePresetWhole starts the
    // program instead.
    Result<CliOptions> Parse(std::vector<std::string> arguments) {
        arguments.push_back("photo.jpg");
        return ParseCliOptions(arguments, temp_ / "out");
    }
    // The settings, as the choices they make (every key a preset holds), a line each.
    std::string Choices(std::vector<std::string> arguments) {
        // A line that fails to parse is recorded as a failure and gives an empty text. ASSERT_TRUE
        // cannot be used here, because it returns without a value.
        auto options = Parse(std::move(arguments));
        EXPECT_TRUE(options) << (options ? "" : EnglishText(options.Failure()));
        return options ? Text(ChoicesFromSettings(options->Settings)) : "";
    }
    static std::string Text(const QVariantMap& choices) {
        std::string text;
        // QVariantMap is sorted by key, so equal choices give equal texts in whatever order they
        // were set. A list becomes one line, with commas between its items and spaces within an
        // item: the items (a) and (b, c) give "a,b c".
        for (auto it = choices.begin(); it != choices.end(); ++it) {
            QStringList parts;
            for (const QVariant& item : it.value().toList()) {
                parts << item.toStringList().join(QLatin1Char(' '));
            }
            const QString value = it.value().typeId() == QMetaType::QVariantList
                                      ? parts.join(QLatin1Char(','))
                                      : it.value().toString();
            text += (it.key() + QLatin1Char('=') + value + QLatin1Char('\n')).toStdString();
        }
        return text;
    }
    static std::string Line(const std::string& text, const std::string& key) {
        // The newline before the key keeps it from matching the end of a longer key; it also means
        // that the very first line of the text is not found. With that newline at 10 and the next
        // at 25, the length is 25 - 10 - 1 = 14, which is "colour=#111111".
        const auto start = text.find("\n" + key + "=");
        return start == std::string::npos
                   ? ""
                   : text.substr(start + 1, text.find('\n', start + 1) - start - 1);
    }
    void WritePreset(const std::string& name, const std::string& text) {
        fs::create_directories(PresetFolder());
        // Writes the text as it is, without the program's own saving, so that a test can make a
        // file the program would not write. The stream is a temporary, closed at the end of the
        // statement, so the file is complete before anything reads it.
        std::ofstream(PresetPath(QString::fromStdString(name))) << text;
    }

    TempFolder temp_;
};

TEST_F(CliPresets, ASavedLineReadBackGivesTheSameSettings) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"--font", "DejaVu Sans", "--bold", "off", "--italic", "on", "--font-size", "30"},
        {"--color", "#12AB34", "--style", "box", "--digits", "persian", "--pad-time"},
        {"--item", "day", "--item", "text= از ", "--item", "monthname", "--item", "year"},
        {"--template", "3", "--position", "top", "--top-margin", "7", "--left-margin", "40",
         "--align", "center", "--size-ratio", "5", "--size-from", "long"},
        {"--calendar", "exact", "--fallback", "1399/12/30-23:59", "--shift", "-3d04:05",
         "--date-from-name", "--no-upright"},
        {"--lossless", "--placement", "beside", "--recursive", "--file-times", "keep"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(Joined(line));
        // Every line is saved under the same name, so each round also has to replace what the
        // round before it left. The preset is then read back twice, by its name and by its full
        // path.
        auto options = Parse(testing::With(line, {"--save-preset", "kept"}));
        ASSERT_TRUE(options) << EnglishText(options.Failure());
        ASSERT_TRUE(SaveCliPreset(*options));
        EXPECT_EQ(Choices({"--preset", "kept"}), Choices(line));
        EXPECT_EQ(Choices({"--preset", PathText(PresetPath("kept")).toStdString()}), Choices(line));
    }
}

// The preset is the base: every other option changes it, before or after it on the line.
TEST_F(CliPresets, EveryOtherOptionOverridesThePresetWhereverItStands) {
    auto saved = Parse(
        {"--color", "#111111", "--style", "shadow", "--item", "year", "--save-preset", "base"});
    ASSERT_TRUE(saved && SaveCliPreset(*saved));
    const std::string preset = Choices({"--preset", "base"});
    // Shows that the preset was really applied; otherwise the comparisons below could agree on the
    // defaults alone.
    EXPECT_EQ(Line(preset, "colour"), "colour=#111111");
    std::string expected = preset;
    // Changes the 7 characters of the colour and leaves the rest, so comparing the whole text also
    // proves that the override touched no other key.
    expected.replace(expected.find("#111111"), 7, "#222222");
    for (const auto& line : {std::vector<std::string>{"--color", "#222222", "--preset", "base"},
                             std::vector<std::string>{"--preset", "base", "--color", "#222222"}}) {
        EXPECT_EQ(Choices(line), expected) << Joined(line);
    }
    // Items on the line replace the preset's, as they replace the default text.
    const std::string items = Choices({"--item", "day", "--preset", "base"});
    EXPECT_EQ(Line(items, "template"), Line(Choices({"--item", "day"}), "template"));
    // 2 is the number a preset holds for the shadow style, so the style still comes from the
    // preset while the items come from the line.
    EXPECT_EQ(Line(items, "style"), "style=2");
    // A repeated --preset is refused, unlike a repeated --color, where the last one wins.
    EXPECT_FALSE(Parse({"--preset", "base", "--preset", "base"}));
}

TEST_F(CliPresets, SettingsTheWizardCannotHoldAreNotSaved) {
    const std::vector<std::vector<std::string>> refused = {{"--file-times", "capture"},
                                                           {"--font-size", "5000"},
                                                           {"--shift", "4000d00:00"},
                                                           {"--top-margin", "150"},
                                                           {"--size-ratio", "0"}};
    for (const auto& line : refused) {
        auto options = Parse(testing::With(line, {"--save-preset", "x"}));
        // These lines are valid for a run, so they must parse; it is the saving that refuses them.
        // The bad names further down are already refused by the parser.
        ASSERT_TRUE(options);
        EXPECT_FALSE(SaveCliPreset(*options)) << Joined(line);
    }
    EXPECT_FALSE(fs::exists(PresetPath("x")));
    for (const std::string name : {"", ".", "..", "a/b", "a\\b", "tab\there"}) {
        EXPECT_FALSE(Parse({"--save-preset", name})) << name;
    }
}

// Each broken file exits 2 with its path and the key on standard error; it stamps nothing.
TEST_F(CliPresets, ABrokenPresetIsABadOptionNamingTheFileAndTheKey) {
    struct Broken {
        std::string Text;
        std::vector<std::string> Said;
    };
    // Built from single characters because of the zero byte in third place: a string made from a
    // plain literal would end there, with two bytes instead of eight.
    const std::string garbage = {'\xff', '\xd8', '\x00', '\x13', '[', '\x80', 'z', '\n'};
    const Broken cases[] = {
        {garbage, {"is not a settings file"}},
        {"just some words\nof a letter\n", {"holds no [choices] group"}},
        {"[choices]\ncolour=#12345\nstyle=2\n", {"key colour: bad value \"#12345\""}},
        {"[choices]\nfromTopMarg=100\ntypedMonth=13\n",
         {"key fromTopMarg: bad value \"100\"", "key typedMonth: bad value \"13\""}},
        {"[preset]\nversion=2\n[choices]\nstyle=1\nglow=soft\n",
         {"key preset/version: made by a newer Stampora (format 2", "key glow: unknown key"}},
        {"[preset]\nversion=one\n[choices]\nstyle=1\n", {"key preset/version: bad value \"one\""}},
    };
    // A real photo under the name on the line, so that the preset is the only reason to stop, and
    // an empty output folder means that the run was refused.
    testing::CopySharedPhoto("drewnoakes/Kodak DC240.jpg", temp_ / "photo.jpg");
    for (const Broken& broken : cases) {
        WritePreset("broken", broken.Text);
        const std::string file = PathText(PresetPath("broken")).toStdString();
        const auto run = testing::RunCli(
            {"--preset", "broken", "--output", (temp_ / "out").string(), "photo.jpg"},
            temp_.Path());
        SCOPED_TRACE(run.Err);
        EXPECT_EQ(run.ExitCode, 2);
        for (const std::string& said : broken.Said) {
            // Looks for the whole prefix before each complaint, so a file with two bad keys must
            // name the file and the key for both of them in a single run.
            EXPECT_NE(run.Err.find("stampora-cli: preset " + file + ": " + said), std::string::npos)
                << said;
        }
        EXPECT_TRUE(fs::is_empty(temp_ / "out"));
    }
    const auto missing = testing::RunCli({"--preset", "none", "photo.jpg"}, temp_.Path());
    EXPECT_EQ(missing.ExitCode, 2);
    EXPECT_NE(missing.Err.find("none.conf: cannot be read"), std::string::npos) << missing.Err;
}

// What is sound in a broken preset still applies (the wizard takes it; the line refuses it).
TEST_F(CliPresets, TheSoundValuesOfABrokenPresetStillApply) {
    WritePreset("half", "[choices]\ncolour=blue-ish\nstyle=2\nlossless=maybe\nedge=1\n");
    const PresetReading read = ReadPresetFile(PresetPath("half"));
    // The file itself is well formed, so reading it reports nothing. The bad values are found in
    // the next step, where the choices are turned into settings.
    EXPECT_TRUE(read.Problems.empty());
    // The second argument is the base: a key whose value is refused, like colour here, keeps the
    // base's value.
    const ChoicesReading reading = SettingsFromChoices(read.Choices, StampSettings{});
    EXPECT_EQ(reading.Settings.Style, StampStyle::Shadow);
    EXPECT_EQ(reading.Settings.Edge, VerticalEdge::Top);
    EXPECT_EQ(reading.Settings.ColorRgb, StampSettings{}.ColorRgb);
    EXPECT_FALSE(reading.Settings.Lossless);
    // Must stop the test when the count is wrong, as the lines below index into the list.
    ASSERT_EQ(reading.Problems.size(), 2u);
    EXPECT_EQ(reading.Problems[0].Key, "colour");
    EXPECT_EQ(reading.Problems[1].Key, "lossless");
}

// Saving alone needs no photo; a preset of the name is replaced whole, with nothing left beside.
TEST_F(CliPresets, SaveAloneReplacesThePresetWhole) {
    for (const std::string colour : {"#010101", "#020202"}) {
        const auto run =
            testing::RunCli({"--color", colour, "--save-preset", "mine"}, temp_.Path());
        EXPECT_EQ(run.ExitCode, 0) << run.Err;
    }
    EXPECT_EQ(Line(Choices({"--preset", "mine"}), "colour"), "colour=#020202");
    EXPECT_EQ(PresetNames(), QStringList{"mine"});
    // Counts every entry of the folder, not just the names listed as presets, so a temporary file
    // left by the replacing would show up as a second one.
    EXPECT_EQ(std::distance(fs::directory_iterator(PresetFolder()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace stampora
