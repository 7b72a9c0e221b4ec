/*
 * Feeds option lines to ParseCliOptions and checks the options, the stamp text or the error
 * message that comes back. Lines that must parse are compared with a CliOptions built by hand:
 * both sides go through Describe, so one text comparison catches a setting that is missing as well
 * as one that was changed by mistake. Templates and items are judged by the text that
 * ComposeStampText makes of them for one fixed moment. Lines that must fail are judged by a part
 * of their English message. The tests share no state beyond constants, so they can run in any
 * order.
 */
#include "cli/cli_options.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/stamp_text.h"
#include "stamping/film_look.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;

// Handed to the parser as the output folder for lines without --output. The expected options must
// be given the same value, because a default-built CliOptions does not know it.
const fs::path DefaultOutput = "/home/someone/Documents/Stampora";

// The Result holds either options or a failure, so a test has to check it before it reads through
// * or ->, and reads Failure() just when the check says the parse failed.
Result<CliOptions> Parse(const std::vector<std::string>& arguments) {
    return ParseCliOptions(arguments, DefaultOutput);
}

// Gives the line for a failure message, with a space before each argument but the first. Arguments
// are not quoted: {"--font", "Vazirmatn Light"} shows as --font Vazirmatn Light, so the text
// cannot tell where an argument with a space ends.
std::string Joined(const std::vector<std::string>& arguments) {
    std::string out;
    for (const auto& argument : arguments) {
        out += (out.empty() ? "" : " ") + argument;
    }
    return out;
}

// The template shown through the text it gives for 27 Farvardin 1387, 13:11:23.
std::string StampTextOf(const StampTemplate& stampTemplate) {
    // The six numbers all differ (1387, 1, 27, 13, 11, 23), so a template that mixes up two
    // fields, such as hour and minute, gives another text. No digit or month name choice is passed
    // here; Describe prints those two settings on lines of their own.
    const auto text = ComposeStampText(stampTemplate, {1387, 1, 27, 13, 11, 23});
    return QString::fromStdU16String(text).toStdString();
}

// Every field on its own line, so that a failed comparison shows which one differs.
std::string Describe(const CliOptions& options) {
    // Two options count as equal when this text is equal, so a field that is not printed here is
    // not compared. A new setting needs a place in this text before the tests below can notice an
    // option that wrongly changes it.
    const StampSettings& s = options.Settings;
    std::ostringstream out;
    // Enums are cast to int because a scoped enum has no stream output. std::hex stays in force
    // until std::dec, without which the margins' neighbours and all later numbers would print in
    // hex too. So the stamp colour 0x1A2B3C prints as 1a2b3c, while the strip colour 0x102030
    // prints in decimal, as 1056816.
    out << "font " << s.FontFamily << " bold " << s.Bold << " italic " << s.Italic << " underline "
        << s.Underline << " strike-out " << s.StrikeOut << "\n"
        << "auto size " << s.AutoSize << " ratio " << s.AutoSizeAmount << " font size "
        << s.FontSize << " in points " << s.SizeInPoints << "\n"
        << "colour " << std::hex << s.ColorRgb << std::dec << "\n"
        << "edge " << static_cast<int>(s.Edge) << " top " << s.FromTopMarg << " left "
        << s.FromLeftMarg << "\n"
        << "text [" << StampTextOf(s.Template) << "]\n"
        << "fallback " << static_cast<int>(s.Fallback) << " typed " << s.TypedDate.Year << "/"
        << s.TypedDate.Month << "/" << s.TypedDate.Day << "-" << s.TypedDate.Hour << ":"
        << s.TypedDate.Minute << "\n"
        << "calendar " << static_cast<int>(s.Calendar) << " upright " << s.Upright << "\n"
        << "date from name " << s.DateFromName << " shift " << s.ClockShiftMinutes
        << " persian digits " << s.PersianDigits << " two-digit time " << s.TwoDigitTime
        << " file times " << static_cast<int>(s.OutputFileTimes) << "\n"
        << "placement " << static_cast<int>(s.Where) << " output " << s.OutputFolder << "\n"
        << "align " << static_cast<int>(s.Align) << " style " << static_cast<int>(s.Style)
        << " size from the longer side " << s.SizeFromLongSide << "\n"
        << "strip " << s.StripBelow << " " << s.StripColorRgb << "\n"
        << "preview " << options.PreviewFile << "\n"
        << "month names " << static_cast<int>(s.MonthNames) << "\n"
        << "dry-run " << options.DryRun << " json " << options.Json << " help " << options.Help
        << " jobs " << options.Jobs << "\n"
        << "paths";
    // The brackets mark where each path begins and ends, so one path "a b" differs from the two
    // paths "a" and "b". The order of the paths counts too, and an empty list leaves the bare word
    // "paths".
    for (const auto& path : options.Paths) {
        out << " [" << path.string() << "]";
    }
    return out.str();
}

TEST(ParseCliOptions, APathAloneGivesTheWizardDefaults) {
    const auto parsed = Parse({"photo.jpg"});
    ASSERT_TRUE(parsed) << EnglishText(parsed.Failure());
    // Default-built options stand for the wizard's defaults. If a default changes in the type,
    // both sides move together, and the test still says what it should: a lone path adds the
    // output folder and itself, and nothing more.
    CliOptions expected;
    expected.Settings.OutputFolder = DefaultOutput;
    expected.Paths = {"photo.jpg"};
    EXPECT_EQ(Describe(*parsed), Describe(expected));
}

// A line of options (a path "a.jpg" follows them), and what it changes in the options it starts
// from.
struct OptionCase {
    std::vector<std::string> arguments;
    // Applied to the expected options, not to the parsed ones. The cases pass lambdas taking
    // auto&, which this signature binds to CliOptions&. An empty lambda claims that the line ends
    // where it started, as "--no-upright --upright" does.
    std::function<void(CliOptions&)> expectedChange;
};

// Each line parses to the start options with its change, and with no other.
void ExpectEachParses(
    std::span<const OptionCase> cases,
    const std::function<void(CliOptions&)>& start = [](CliOptions&) {}) {
    // ASSERT_TRUE leaves only this function, so the first line that fails to parse ends the loop
    // and the later cases are not tried, whereas a mismatch in EXPECT_EQ lets the loop go on.
    for (const auto& c : cases) {
        auto arguments = c.arguments;
        // The path stands last so that it also catches an option that takes one argument too many:
        // if "--dry-run" swallowed "a.jpg" as its value, the list of paths would no longer match.
        arguments.push_back("a.jpg");
        const auto parsed = Parse(arguments);
        ASSERT_TRUE(parsed) << Joined(arguments) << ": " << EnglishText(parsed.Failure());
        CliOptions expected;
        expected.Settings.OutputFolder = DefaultOutput;
        expected.Paths = {"a.jpg"};
        // The start comes before the change, as on the line itself: for "--look film --color
        // #FF0000" the look is applied first, and the colour then replaces the look's own.
        start(expected);
        c.expectedChange(expected);
        EXPECT_EQ(Describe(*parsed), Describe(expected)) << Joined(arguments);
    }
}

TEST(ParseCliOptions, EachOptionSetsItsSettingAndNothingElse) {
    using Case = OptionCase;
    // Shifts are worked out in minutes, with 1440 to a day, and the sign covers the whole value:
    // "+1d02:30" is 1440 + 150 = 1590, and "-1d00:30" is -(1440 + 30) = -1470, not -1440 + 30 =
    // -1410. A value may begin with a dash, as "-01:00" and the margin "-3" do, without being read
    // as an option. The numbers 1 and 256 are the two ends of what --jobs takes.
    const Case cases[] = {
        {{"--position", "top"}, [](auto& o) { o.Settings.Edge = VerticalEdge::Top; }},
        {{"--position", "bottom"}, [](auto& o) { o.Settings.Edge = VerticalEdge::Bottom; }},
        {{"--top-margin", "80"}, [](auto& o) { o.Settings.FromTopMarg = "80"; }},
        // The layout takes any whole number; a margin below zero is its business.
        {{"--left-margin", "-3"}, [](auto& o) { o.Settings.FromLeftMarg = "-3"; }},
        // Assigned, not "= \"4\"", which GCC 12 takes for an overlapping copy (-Wrestrict).
        {{"--size-ratio", "4"}, [](auto& o) { o.Settings.AutoSizeAmount.assign(1, '4'); }},
        {{"--font", "Vazirmatn Light"}, [](auto& o) { o.Settings.FontFamily = "Vazirmatn Light"; }},
        {{"--font-size", "36"},
         [](auto& o) {
             // One option sets three fields: the number alone would not be enough, since the size
             // must also stop being automatic and be counted in points.
             o.Settings.AutoSize = false;
             o.Settings.SizeInPoints = true;
             o.Settings.FontSize = 36;
         }},
        {{"--bold", "off", "--italic", "on", "--underline", "on", "--strike-out", "on"},
         [](auto& o) {
             o.Settings.Bold = false;
             o.Settings.Italic = true;
             o.Settings.Underline = true;
             o.Settings.StrikeOut = true;
         }},
        {{"--color", "#1a2B3c"}, [](auto& o) { o.Settings.ColorRgb = 0x1A2B3C; }},
        {{"--color", "#000000"}, [](auto& o) { o.Settings.ColorRgb = 0; }},
        {{"--fallback", "modified"},
         [](auto& o) { o.Settings.Fallback = FallbackSource::LastWriteTime; }},
        {{"--fallback", "created"},
         [](auto& o) { o.Settings.Fallback = FallbackSource::CreationTime; }},
        {{"--fallback", "accessed"},
         [](auto& o) { o.Settings.Fallback = FallbackSource::LastAccessTime; }},
        {{"--fallback", "now"}, [](auto& o) { o.Settings.Fallback = FallbackSource::CurrentTime; }},
        {{"--fallback", "1400/02/03-04:05"},
         [](auto& o) {
             // The one value sets both the source and the date. Fields with a leading zero are
             // read as decimal numbers, so 02/03-04:05 becomes 2, 3, 4, 5.
             o.Settings.Fallback = FallbackSource::TypedDate;
             o.Settings.TypedDate = {1400, 2, 3, 4, 5};
         }},
        {{"--fallback", "1403/12/31-23:59"},
         [](auto& o) {
             // The highest month, day, hour and minute that are taken. The day is checked against
             // the range of the field and not against the month: Esfand, month 12, has 29 or 30
             // days, yet day 31 parses.
             o.Settings.Fallback = FallbackSource::TypedDate;
             o.Settings.TypedDate = {1403, 12, 31, 23, 59};
         }},
        {{"--placement", "new-folder"}, [](auto& o) { o.Settings.Where = Placement::InNewPath; }},
        {{"--placement", "overwrite"}, [](auto& o) { o.Settings.Where = Placement::OverWrite; }},
        {{"--placement", "beside"}, [](auto& o) { o.Settings.Where = Placement::NearOrig; }},
        {{"--output", "/tmp/out folder"},
         [](auto& o) { o.Settings.OutputFolder = "/tmp/out folder"; }},
        {{"--calendar", "exact"}, [](auto& o) { o.Settings.Calendar = CalendarChoice::Exact; }},
        {{"--calendar", "rule"}, [](auto& o) { o.Settings.Calendar = CalendarChoice::Rule; }},
        {{"--date-from-name"}, [](auto& o) { o.Settings.DateFromName = true; }},
        // Upright is the default; --upright is still taken.
        {{"--upright"}, [](auto&) {}},
        {{"--no-upright"}, [](auto& o) { o.Settings.Upright = false; }},
        {{"--no-upright", "--upright"}, [](auto&) {}},
        {{"--pad-time"}, [](auto& o) { o.Settings.TwoDigitTime = true; }},
        {{"--digits", "persian"}, [](auto& o) { o.Settings.PersianDigits = true; }},
        {{"--digits", "persian", "--digits", "latin"}, [](auto&) {}},
        {{"--file-times", "new"},
         [](auto& o) { o.Settings.OutputFileTimes = FileTimesChoice::New; }},
        {{"--file-times", "keep"},
         [](auto& o) { o.Settings.OutputFileTimes = FileTimesChoice::Keep; }},
        {{"--file-times=capture"},
         [](auto& o) { o.Settings.OutputFileTimes = FileTimesChoice::Capture; }},
        // A clock shift in minutes: days, hours and minutes, forward without a sign.
        {{"--shift", "+1d02:30"}, [](auto& o) { o.Settings.ClockShiftMinutes = 1590; }},
        {{"--shift", "-01:00"}, [](auto& o) { o.Settings.ClockShiftMinutes = -60; }},
        {{"--shift", "00:45"}, [](auto& o) { o.Settings.ClockShiftMinutes = 45; }},
        {{"--shift", "2d00:00"}, [](auto& o) { o.Settings.ClockShiftMinutes = 2880; }},
        {{"--shift=-1d00:30"}, [](auto& o) { o.Settings.ClockShiftMinutes = -1470; }},
        {{"--shift", "23:59"}, [](auto& o) { o.Settings.ClockShiftMinutes = 1439; }},
        {{"--align", "right"}, [](auto& o) { o.Settings.Align = HorizontalAlign::Right; }},
        {{"--align", "center"}, [](auto& o) { o.Settings.Align = HorizontalAlign::Center; }},
        {{"--align=left"}, [](auto& o) { o.Settings.Align = HorizontalAlign::Left; }},
        {{"--style", "outline"}, [](auto& o) { o.Settings.Style = StampStyle::Outline; }},
        {{"--style", "shadow"}, [](auto& o) { o.Settings.Style = StampStyle::Shadow; }},
        {{"--style", "box"}, [](auto& o) { o.Settings.Style = StampStyle::Box; }},
        {{"--style", "glow"}, [](auto& o) { o.Settings.Style = StampStyle::Glow; }},
        // Qt once took "-style" out of the arguments before this parser saw them.
        {{"--style", "plain"}, [](auto& o) { o.Settings.Style = StampStyle::Plain; }},
        {{"--size-from", "long"}, [](auto& o) { o.Settings.SizeFromLongSide = true; }},
        {{"--size-from", "width"}, [](auto&) {}},
        {{"--strip", "below", "--strip-color", "#102030"},
         [](auto& o) {
             o.Settings.StripBelow = true;
             o.Settings.StripColorRgb = 0x102030;
         }},
        {{"--strip", "none"}, [](auto&) {}},
        {{"--preview", "look.png"}, [](auto& o) { o.PreviewFile = "look.png"; }},
        {{"--dry-run"}, [](auto& o) { o.DryRun = true; }},
        {{"--json"}, [](auto& o) { o.Json = true; }},
        {{"--jobs", "1"}, [](auto& o) { o.Jobs = 1; }},
        {{"--jobs", "256"}, [](auto& o) { o.Jobs = 256; }},
        // --option=value is the same as --option value.
        {{"--position=top", "--jobs=3", "--output=/srv/stamped", "--fallback=now"},
         [](auto& o) {
             o.Settings.Edge = VerticalEdge::Top;
             o.Jobs = 3;
             o.Settings.OutputFolder = "/srv/stamped";
             o.Settings.Fallback = FallbackSource::CurrentTime;
         }},
        // The last of a repeated option wins.
        {{"--color", "#FFFFFF", "--color", "#00FF00"},
         [](auto& o) { o.Settings.ColorRgb = 0x00FF00; }},
        {{"--month-names", "dari"}, [](auto& o) { o.Settings.MonthNames = MonthNameSet::Dari; }},
        {{"--month-names=pashto"}, [](auto& o) { o.Settings.MonthNames = MonthNameSet::Pashto; }},
        {{"--month-names", "pashto", "--month-names", "iran"}, [](auto&) {}},
    };
    // Without a second argument the start function does nothing, so these lines are measured
    // against the plain defaults.
    ExpectEachParses(cases);
}

TEST(ParseCliOptions, TemplatesAndItemsGiveTheStampText) {
    const std::string farvardin = "فروردین";
    // The longest list of items that is accepted, made by a lambda that runs at once so that the
    // vector can be const. Each item takes two arguments, which makes 64 for the 32 items. The
    // test of bad options goes one item further and must be refused.
    const std::vector<std::string> thirtyTwoDays = [] {
        std::vector<std::string> arguments;
        for (int i = 0; i < MaxStampItems; ++i) {
            arguments.insert(arguments.end(), {"--item", "day"});
        }
        return arguments;
    }();
    // Each item adds its text and one space, the last one included, so 32 days give 32 times "27
    // ", or 96 characters with a space at the end.
    std::string thirtyTwoDaysText;
    for (int i = 0; i < MaxStampItems; ++i) {
        thirtyTwoDaysText += "27 ";
    }
    struct Case {
        std::vector<std::string> arguments;
        std::string expectedText;
    };
    // The space after each item is part of the expected text: year, "-", month and second give
    // "1387 - 1 23 ", and an empty text item still leaves its one space. The items come out in the
    // order of the line. The first two cases together show that template 0 is the default. month
    // gives 1 where month2 gives 01, and year2 keeps the last two digits, 87. --month-names works
    // before the items as well as after them.
    const Case cases[] = {
        {{}, "27 " + farvardin + " 1387    11 : 13 "},
        {{"--template", "0"}, "27 " + farvardin + " 1387    11 : 13 "},
        {{"--template", "1"}, "27 / 1 / 1387    11 : 13 "},
        {{"--template", "2"}, "27 / 1 / 1387 "},
        {{"--template", "3"}, "27 " + farvardin + " 1387 "},
        {{"--template=4"}, farvardin + " 1387 "},
        // Items replace the ready-made template rather than adding to it.
        {{"--item", "year", "--item", "text=-", "--item", "month", "--item", "second"},
         "1387 - 1 23 "},
        {{"--item", "hour", "--item", "minute", "--item", "monthname"}, "13 11 " + farvardin + " "},
        {{"--item", "text=عکس از سفر", "--item", "day", "--item", "monthname"},
         "عکس از سفر 27 " + farvardin + " "},
        {{"--item", "text=taken on", "--item", "day"}, "taken on 27 "},
        // Only the first '=' separates the option from its value, and the kind from the text.
        {{"--item=text=a=b"}, "a=b "},
        {{"--item", "text="}, " "},
        {thirtyTwoDays, thirtyTwoDaysText},
        // 27 Farvardin 1387 is Tuesday 15 April 2008.
        {{"--item", "weekday", "--item", "year2", "--item", "month2", "--item", "day2"},
         "سه‌شنبه 87 01 27 "},
        {{"--item", "gday", "--item", "gmonth", "--item", "gmonthname", "--item", "gyear"},
         "15 4 آوریل 2008 "},
        {{"--item", "day", "--item", "monthname", "--item", "text=—", "--item", "gday", "--item",
          "gmonthname", "--month-names", "dari"},
         "27 حمل — 15 آوریل "},
        {{"--month-names", "pashto", "--item", "weekday", "--item", "monthname"}, "درېنۍ وری "},
        {{"--month-names", "pashto", "--digits", "persian", "--item", "year2", "--item", "gyear"},
         "۸۷ ۲۰۰۸ "},
    };
    for (const auto& c : cases) {
        auto arguments = c.arguments;
        arguments.push_back("a.jpg");
        const auto parsed = Parse(arguments);
        ASSERT_TRUE(parsed) << Joined(arguments) << ": " << EnglishText(parsed.Failure());
        // Digits and month names are settings beside the template, not part of it, so they have to
        // be passed along here. With StampTextOf, which leaves them out, the Dari, Pashto and
        // Persian digit cases would not be shown.
        const auto text = ComposeStampText(parsed->Settings.Template, {1387, 1, 27, 13, 11, 23},
                                           {.PersianDigits = parsed->Settings.PersianDigits,
                                            .MonthNames = parsed->Settings.MonthNames});
        EXPECT_EQ(QString::fromStdU16String(text).toStdString(), c.expectedText)
            << Joined(arguments);
    }
}

TEST(ParseCliOptions, PathsHelpAndTheEndOfOptions) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<fs::path> expectedPaths;
        bool expectedHelp;
        bool expectedJson;
    };
    // Options may stand between paths, and the paths keep their order. A lone "-" is a path and
    // not an option. Help is the one case here without any path; "--json --dry-run" without one is
    // refused in the next test.
    const Case cases[] = {
        {{"one.jpg", "--json", "folder", "two.JPG"}, {"one.jpg", "folder", "two.JPG"}, false, true},
        // After "--" everything is a path, even what looks like an option.
        {{"--", "--json", "-x.jpg"}, {"--json", "-x.jpg"}, false, false},
        {{"-"}, {"-"}, false, false},
        {{"--help"}, {}, true, false},
        {{"-h", "photo.jpg"}, {"photo.jpg"}, true, false},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.arguments);
        ASSERT_TRUE(parsed) << Joined(c.arguments) << ": " << EnglishText(parsed.Failure());
        EXPECT_EQ(parsed->Paths, c.expectedPaths) << Joined(c.arguments);
        EXPECT_EQ(parsed->Help, c.expectedHelp) << Joined(c.arguments);
        EXPECT_EQ(parsed->Json, c.expectedJson) << Joined(c.arguments);
    }
}

TEST(ParseCliOptions, BadOptionsGiveAMessageThatSaysWhatIsWrong) {
    std::vector<std::string> thirtyThreeItems;
    // The loop runs up to and including MaxStampItems, so it adds 33 items, one more than the
    // limit.
    for (int i = 0; i <= MaxStampItems; ++i) {
        thirtyThreeItems.insert(thirtyThreeItems.end(), {"--item", "minute"});
    }
    // With a path on the line, the number of items is the only thing left to complain about.
    thirtyThreeItems.push_back("a.jpg");
    struct Case {
        std::vector<std::string> arguments;
        // A part of the message, not the whole of it. Most cases stop after the quoted value and
        // the option's name; a few go on to the list of accepted values, so a change to such a
        // list has to be made here too.
        std::string expectedInMessage;
    };
    // Nearly every line has a path, so that a missing photo cannot be the reason for its failure.
    // Limits are tried one step outside: 0 and 257 for --jobs, five and seven digits for a colour,
    // 60 for the minutes of a shift. An option that needs a value takes the next argument whatever
    // it looks like, so "--look a.jpg" complains about the value "a.jpg". A text item needs its
    // "=", and an item of another kind must not have one.
    const Case cases[] = {
        {{"--bogus", "a.jpg"}, "unknown option --bogus"},
        {{"-x", "a.jpg"}, "unknown option -x"},
        {{"--bogus=1", "a.jpg"}, "unknown option --bogus"},
        {{"a.jpg", "--color"}, "--color needs a value"},
        {{"a.jpg", "--item"}, "--item needs a value"},
        {{"--top-margin", "ten", "a.jpg"}, "\"ten\" for --top-margin"},
        {{"--top-margin", "1.5", "a.jpg"}, "\"1.5\" for --top-margin"},
        {{"--left-margin", "5%", "a.jpg"}, "\"5%\" for --left-margin"},
        {{"--size-ratio=", "a.jpg"}, "\"\" for --size-ratio"},
        {{"--color", "orange", "a.jpg"}, "\"orange\" for --color"},
        {{"--color", "FF8000", "a.jpg"}, "\"FF8000\" for --color"},
        {{"--color", "#FF800", "a.jpg"}, "\"#FF800\" for --color"},
        {{"--color", "#FF80000", "a.jpg"}, "\"#FF80000\" for --color"},
        {{"--color", "#FG8000", "a.jpg"}, "\"#FG8000\" for --color"},
        {{"--color", "#-F8000", "a.jpg"}, "\"#-F8000\" for --color"},
        {{"--strip", "above", "a.jpg"}, "\"above\" for --strip"},
        {{"--strip-color", "white", "a.jpg"}, "\"white\" for --strip-color"},
        {{"--template", "5", "a.jpg"}, "\"5\" for --template"},
        {{"--template", "-1", "a.jpg"}, "\"-1\" for --template"},
        {{"--template", "two", "a.jpg"}, "\"two\" for --template"},
        {{"--font-size", "0", "a.jpg"}, "\"0\" for --font-size"},
        {{"--bold", "yes", "a.jpg"}, "\"yes\" for --bold"},
        {{"--position", "middle", "a.jpg"}, "\"middle\" for --position"},
        {{"--placement", "elsewhere", "a.jpg"}, "\"elsewhere\" for --placement"},
        {{"--calendar", "lunar", "a.jpg"}, "\"lunar\" for --calendar"},
        {{"--jobs", "0", "a.jpg"}, "\"0\" for --jobs"},
        {{"--jobs", "257", "a.jpg"}, "\"257\" for --jobs"},
        {{"--item", "week", "a.jpg"}, "\"week\" for --item"},
        {{"--look", "paper", "a.jpg"}, "\"paper\" for --look"},
        {{"--look", "a.jpg"}, "\"a.jpg\" for --look"},
        {{"--item", "text", "a.jpg"}, "\"text\" for --item"},
        {{"--item", "day=3", "a.jpg"}, "\"day=3\" for --item"},
        {thirtyThreeItems, "at most 32 items"},
        {{"--template", "1", "--item", "day", "a.jpg"}, "cannot be used together"},
        {{"--item", "day", "--template", "1", "a.jpg"}, "cannot be used together"},
        {{"--fallback", "yesterday", "a.jpg"}, "\"yesterday\" for --fallback"},
        {{"--digits", "arabic", "a.jpg"}, "\"arabic\" for --digits: expected persian or latin"},
        {{"--align", "justify", "a.jpg"},
         "\"justify\" for --align: expected left, right or center"},
        {{"--style", "neon", "a.jpg"},
         "\"neon\" for --style: expected plain, outline, shadow, box or glow"},
        {{"--size-from", "height", "a.jpg"}, "\"height\" for --size-from: expected width or long"},
        {{"--preview", "p.png", "a.jpg", "b.jpg"}, "--preview takes one photo"},
        {{"--preview", "p.png", "--dry-run", "a.jpg"}, "--preview takes one photo"},
        // Qt's own options are not ours, and never reach Qt.
        {{"-platform", "offscreen", "a.jpg"}, "unknown option -platform"},
        {{"-reverse", "a.jpg"}, "unknown option -reverse"},
        {{"--file-times", "old", "a.jpg"},
         "\"old\" for --file-times: expected new, keep or capture"},
        {{"--shift", "1:2", "a.jpg"}, "\"1:2\" for --shift: expected [+|-][Nd]HH:MM"},
        {{"--shift", "+25:00", "a.jpg"}, "\"+25:00\" for --shift"},
        {{"--shift", "01:60", "a.jpg"}, "\"01:60\" for --shift"},
        {{"--shift", "d01:00", "a.jpg"}, "\"d01:00\" for --shift"},
        {{"--shift", "1d", "a.jpg"}, "\"1d\" for --shift"},
        {{"--shift=", "a.jpg"}, "\"\" for --shift"},
        {{"--shift", "01:00x", "a.jpg"}, "\"01:00x\" for --shift"},
        {{"--shift", "1d-01:00", "a.jpg"}, "\"1d-01:00\" for --shift"},
        {{"--shift", "01:-5", "a.jpg"}, "\"01:-5\" for --shift"},
        {{"--shift", "-+1d01:00", "a.jpg"}, "\"-+1d01:00\" for --shift"},
        {{"a.jpg", "--shift"}, "--shift needs a value"},
        {{"--output=", "a.jpg"}, "\"\" for --output"},
        {{}, "no photo or folder given"},
        {{"--json", "--dry-run"}, "no photo or folder given"},
        {{"--month-names", "persian", "a.jpg"},
         "\"persian\" for --month-names: expected iran, dari or pashto"},
        {{"--month-names", "Dari", "a.jpg"}, "\"Dari\" for --month-names"},
        {{"--month-names=", "a.jpg"}, "\"\" for --month-names"},
        {{"--item", "weekday=1", "a.jpg"}, "\"weekday=1\" for --item"},
        {{"--item", "gyear2", "a.jpg"},
         "\"gyear2\" for --item: expected day, month, monthname, year, hour, minute, second, "
         "text=TEXT, weekday, year2, month2, day2, gyear, gmonth, gday or gmonthname"},
    };
    for (const auto& c : cases) {
        const auto parsed = Parse(c.arguments);
        // Ends the test at the first line that parses after all, because the check below reads
        // Failure(), which has something to say only after a failed parse.
        ASSERT_FALSE(parsed) << Joined(c.arguments);
        EXPECT_NE(EnglishText(parsed.Failure()).find(c.expectedInMessage), std::string::npos)
            << Joined(c.arguments) << " gave: " << EnglishText(parsed.Failure());
    }
}

TEST(ParseCliOptions, ATypedDateMustBeAJalaliDateInTheFieldsRanges) {
    // Each entry breaks the form YYYY/MM/DD-HH:MM in its own way: missing leading zeros, other
    // separators, no time, seconds or a letter at the end, a number just outside its range (month
    // 0 and 13, day 0 and 32, hour 24, minute 60), a sign within a field, or the letter O in place
    // of a zero. The year 0000 is refused too, although it has four digits.
    const char* const badDates[] = {
        "1400/2/3-4:5",      "1400-02-03 04:05", "1400/02/03",       "1400/02/03-04:05:06",
        "1400/02/03-04:05x", "0000/02/03-04:05", "1400/00/03-04:05", "1400/13/03-04:05",
        "1400/02/00-04:05",  "1400/02/32-04:05", "1400/02/03-24:05", "1400/02/03-04:60",
        "1400/02/03--4:05",  "14OO/02/03-04:05",
    };
    for (const char* date : badDates) {
        const auto parsed = Parse({"--fallback", date, "a.jpg"});
        ASSERT_FALSE(parsed) << date;
        // Asks only that the message names the option, so that one check serves all the dates.
        EXPECT_NE(EnglishText(parsed.Failure()).find("for --fallback"), std::string::npos)
            << date << " gave: " << EnglishText(parsed.Failure());
    }
}

// The film look sets its parts where it stands on the line: an option after it changes its part,
// one before it is overridden, and an --item after it builds a text anew.
TEST(ParseCliOptions, TheFilmLookSetsItsPartsAndLaterOptionsOverrideThem) {
    using Case = OptionCase;  // the change after ApplyFilmLook
    // The empty changes are the strict cases: colour, style, font, alignment and digits given
    // before the look must all be gone after it, and so must an item. The size ratio given before
    // it stays.
    const Case cases[] = {
        {{"--look", "film"}, [](auto&) {}},
        {{"--look=film"}, [](auto&) {}},
        {{"--look", "film", "--color", "#FF0000"}, [](auto& o) { o.Settings.ColorRgb = 0xFF0000; }},
        {{"--color", "#FF0000", "--style", "box", "--font", "Amiri", "--align", "center",
          "--digits", "persian", "--look", "film"},
         [](auto&) {}},
        {{"--look", "film", "--style", "plain"},
         [](auto& o) { o.Settings.Style = StampStyle::Plain; }},
        {{"--look", "film", "--font", "Amiri", "--bold", "off"},
         [](auto& o) {
             o.Settings.FontFamily = "Amiri";
             o.Settings.Bold = false;
         }},
        {{"--look", "film", "--position", "top", "--align", "left", "--left-margin", "3"},
         [](auto& o) {
             o.Settings.Edge = VerticalEdge::Top;
             o.Settings.Align = HorizontalAlign::Left;
             o.Settings.FromLeftMarg.assign(1, '3');
         }},
        {{"--look", "film", "--digits", "persian"},
         [](auto& o) { o.Settings.PersianDigits = true; }},
        // The size is no part of the look.
        {{"--size-ratio", "4", "--look", "film"},
         [](auto& o) { o.Settings.AutoSizeAmount.assign(1, '4'); }},
        {{"--look", "film", "--template", "2"},
         [](auto& o) { ApplyReadyMadeTemplate(o.Settings.Template, 2); }},
        {{"--item", "day", "--look", "film"}, [](auto&) {}},
        {{"--template", "3", "--look", "film", "--item", "day", "--item", "year"},
         [](auto& o) {
             // The expected options already hold the look's own items, so they are cleared before
             // day and year are added, giving "27 1387 ". Template 3 and the items share a line
             // here without the usual refusal, because the look stands between them.
             ClearStampTemplate(o.Settings.Template);
             AppendStampItem(o.Settings.Template, ikDay);
             AppendStampItem(o.Settings.Template, ikYear);
         }},
    };
    // The expected side calls ApplyFilmLook itself, so these cases check order and overriding but
    // not what the look contains. The lines after this one check that against fixed values.
    ExpectEachParses(cases, [](CliOptions& o) { ApplyFilmLook(o.Settings); });
    // What the look itself sets, against the defaults.
    const auto look = Parse({"--look", "film", "a.jpg"});
    ASSERT_TRUE(look);
    // The text begins with U+200E, the left-to-right mark, which cannot be seen in a failure
    // message, and the apostrophe U+2019. No space follows the apostrophe, so what shows is ’87 01
    // 27 with a space at the end.
    EXPECT_EQ(StampTextOf(look->Settings.Template),
              "\u200E\u2019"
              "87 01 27 ");
    EXPECT_EQ(look->Settings.FontFamily, "DSEG7 Classic");
    EXPECT_EQ(look->Settings.Style, StampStyle::Glow);
    EXPECT_EQ(look->Settings.Align, HorizontalAlign::Right);
    EXPECT_EQ(look->Settings.Edge, VerticalEdge::Bottom);
}

}  // namespace
}  // namespace stampora
