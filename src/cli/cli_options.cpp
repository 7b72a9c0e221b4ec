/*
 * Turns the command line into a CliOptions, or into a BadOption error whose message tells the user
 * what was wrong, and holds the help and version texts. ParseCliOptions runs ParseOver, which
 * walks the arguments from left to right and looks options up in tables: flags set a bool through
 * a pointer to member, while value options go to a Handler that checks the text and writes it into
 * the options. Handlers write as they go, so a later option overrides an earlier one that sets the
 * same field, except for the options that add up or may be given once. Checks that span several
 * options wait until the whole line has been read.
 */
#include "cli/cli_options.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "cli/cli_preset.h"
#include "presets/preset_file.h"
#include "stamping/drawing/stamp_layout.h"
#include "stamping/film_look.h"
#include "stamping/output/output_target.h"
#include "system/utf8_path.h"

namespace stampora {

// This is a raw string literal, so line breaks and quotes stand as typed, and the first closing
// parenthesis followed directly by a double quote ends it. The words, ranges and limits quoted in
// it are typed by hand and not derived from the tables below, so a change to an option has to be
// made in both places.
const char* const CliHelp = R"(Usage: stampora-cli [options] PATH...

Stamps each photo with the date and time it was taken, the date in the Jalali calendar.
A PATH is a photo or a folder. A photo is a JPEG or a HEIF file (HEIC from phones, HEIF,
HIF, AVIF), whatever its name; any other file named is an error. A folder gives the photos
of its top level whose names end in ".jpg", ".jpeg", ".jpe", ".heic", ".heif", ".hif" or
".avif" (any letter case), but for the copies that the beside placement wrote (names ending
in ".Marked.jpg") and the photos that carry a stamp already, which are passed over and
counted, as are pictures of other kinds (.png, .webp, raw...). Sub-folders are searched with
--recursive. A HEIF photo is written as a JPEG, NAME.jpg, upright, with its EXIF (saying
Orientation 1), XMP and colour profile; it is never written over: with overwrite, its JPEG
goes beside it.

What the stamp says:
  --template N            a ready-made text, N from 0 to 4 (default 0):
  --template 0            day, month name, year, minute:hour
  --template 1            day/month/year, minute:hour
  --template 2            day/month/year
  --template 3            day, month name, year
  --template 4            month name, year
  --item KIND[=TEXT]      builds the text item by item instead (repeatable, up to 32);
                          KIND is day, month, monthname, year, hour, minute, second, or
                          text=TEXT for literal text; weekday (the day's name), year2 (two
                          digits: 1402 gives 02), month2 and day2 (two digits: 01/05), and the
                          Gregorian date it was made from: gyear, gmonth, gday, gmonthname
                          (a date in both calendars: --item day --item monthname --item year
                          --item text=— --item gday --item gmonthname --item gyear)
  --calendar rule|exact   the program's fixed rule (default) or the exact 33-year calendar
  --fallback SOURCE       the date of a photo without an EXIF date: modified (default),
                          created, accessed, now, or a Jalali date YYYY/MM/DD-HH:MM
  --date-from-name        a photo without an EXIF date takes the date and time written in
                          its name, when it has one, before the fallback:
                            IMG_20240131_235959 (Android), 20240131_235959 (Samsung),
                            PXL_20240131_235959123 (Pixel), IMG-20240131-WA0007
                            (WhatsApp on a phone: the day only), WhatsApp Image 2024-01-31
                            at 23.59.59, photo_2024-01-31_23-59-59 (Telegram Desktop),
                            signal-2024-01-31-235959, Screenshot_20240131-235959,
                            Screenshot_2024-01-31-23-59-59; any letter case, .jpg, .jpeg
                            or .jpe; a year from 1300 to 1499 is a Jalali date. A date
                            without a time leaves the hour, minute and second out
  --shift [+|-][Nd]HH:MM  puts a camera's clock right: moves dates from EXIF and from
                          names forward (+) or back (-) by N days, HH hours and MM minutes
                          before they turn Jalali (a date without a time by whole days)
  --month-names iran|dari|pashto
                          the months' names: Iran's (default: فروردین), or Afghanistan's in
                          Dari (حمل) or in Pashto (وری, with Pashto's weekday names too)

Where and how it is drawn:
  --position top|bottom   the edge the vertical margin counts from (default bottom)
  --top-margin N          percent of the height (default 15)
  --left-margin N         percent of the width, from the left, or from the right with
                          --align right (default 5)
  --align left|right|center
                          the line's left end stands the margin from the left edge
                          (default), its right end the margin from the right edge, or it
                          is centred (the margin then does nothing); with --upright, the
                          edges of the picture as shown
  --size-ratio N          automatic size: N percent of the width, in points (default 2)
  --size-from width|long  the automatic size in percent of the width (default) or of the
                          longer side, so that portrait and landscape photos of one camera
                          get one size
  --font-size PT          a fixed size in points instead of the automatic size
  --font FAMILY           font family (default "B Zar", bold; an installed Persian face
                          stands in for a family that is not installed)
  --bold on|off, --italic on|off, --underline on|off, --strike-out on|off
  --color #RRGGBB         colour (default #FF8000)
  --style plain|outline|shadow|box|glow
                          plain text (default); a contrasting halo around the letters;
                          a soft dark shadow under them; a see-through contrasting
                          box behind the line, so that the stamp reads on any photo; or
                          a soft glow of the stamp's own colour around the letters
  --digits persian|latin  the stamp's numbers in Persian digits (۱۴۰۳) or, by default, in
                          0 to 9
  --pad-time              minutes and seconds with two digits (14 : 06, not 14 : 6)
  --look film             the date as film cameras printed it: '02 11 11 (year, month and
                          day of the Jalali date, two digits each, after an apostrophe) in
                          orange seven-segment digits (DSEG7 Classic, from fonts-dseg; a
                          plain bold face stands in without it) with --style glow, in the
                          lower right corner, in 0 to 9; it sets these where it stands on
                          the line: an option after it changes its part of the look
                          (--look film --color #FF0000), one before it is overridden
  --strip below|none      keeps the picture whole and adds a band under it (as a viewer
                          shows it), as tall as the stamp with a margin, with the stamp on it,
                          aligned as chosen; the EXIF dimensions take the new size. With
                          --lossless the band is added in whole blocks and every block of
                          the picture is kept; a photo whose size is not a whole number of
                          its blocks on that side is refused (default none)
  --strip-color #RRGGBB   the band's colour (default #FFFFFF); a stamp colour too close to
                          it to read gets a warning

How it is stamped:
  --lossless              changes only the 8 x 8 blocks under the stamp, keeping every other
                          block, the quantization and the sampling of the photo exactly, and
                          keeps the replaced blocks in the photo so that --unstamp can take the
                          stamp off; a photo this cannot serve (CMYK, arithmetic-coded) is
                          encoded again, with a warning. A baseline photo is stamped by
                          splicing: only the stamp's blocks are coded again and the rest of
                          the data is copied; any other is read and written block by block
  --no-splice             with --lossless or --unstamp, reads and writes every block through
                          libjpeg instead of splicing
  --upright               places and draws the stamp upright in the picture as a viewer shows
                          it (by its EXIF Orientation), at the chosen edge and margins; the
                          default
  --no-upright            places the stamp in the picture as it is stored, turned with it on
                          a photo whose EXIF Orientation turns it
  --restamp               stamps a photo that is already stamped, in place of its old stamp
                          (without it such a photo is refused)
  --unstamp               takes a lossless stamp off instead, writing the photo as it was to
                          the chosen place

Where the stamped photo goes:
  --placement new-folder|overwrite|beside
                          new-folder (default): OUTPUT/<photo's folder name>/<name>;
                          overwrite: replaces the photo; beside: <name>.Marked.jpg
  --output DIR            the output folder (default ~/Documents/Stampora)
  --file-times new|keep|capture
                          the stamped photo's modification and access times: new (default),
                          the source's (keep), or the date and time the stamp shows, in
                          local time (capture; with --unstamp, the photo's own)
  --recursive             a folder also gives the photos of every folder under it, in name
                          order; new-folder keeps the tree below it, as
                          OUTPUT/<folder's name>/<sub-folders>/<name>, and the output folder
                          is never searched
  Two photos of one run never replace each other: when they would go to the same name,
  the later one gets the next free name (IMG_0001 (2).jpg), with a warning.

Running:
  --files-from FILE       also stamps the paths listed in FILE, one a line ("-" reads them
                          from standard input); blank lines are skipped, and lines may
                          end in CR LF
  --null                  the list's paths end with a NUL byte instead, as find -print0
                          writes them
  --dry-run               writes nothing; prints each photo's date, text and target
  --json                  one JSON object a line instead of text; "method" says how each
                          photo was stamped, or would be: reencode, transcode or splice
  --jobs N                photos stamped at once (default: one per processor)
  --preview FILE.png      stamps nothing: writes the one PHOTO given, with its stamp as
                          the run would draw it, turned as a viewer shows it, to FILE.png
                          (its longer side at most 1024 pixels), and prints its date and text
  --repeat-failures       the summary lists every failure again (each is said once as it
                          comes)
  --help                  this text
  --version               the version of stampora-cli

Presets (the wizard's saved settings, ~/.config/Stampora/presets/NAME.conf):
  --preset NAME|FILE      starts from a preset: the wizard's of that NAME, or the file FILE
                          (a value with a "/" or ending in ".conf"); every other option given
                          overrides it, wherever it stands on the line
  --save-preset NAME      keeps the settings this line makes (the defaults, the preset and
                          the options given over them) as the preset NAME, replacing one of
                          that name, for the wizard and for --preset; with no PATH it only
                          saves. The running options (--dry-run, --jobs, --json, ...),
                          --restamp and --no-splice are not kept; --file-times capture and
                          values the wizard cannot hold are refused
  A preset that cannot be read, from a newer version, or with a key of a bad value is a bad
  option: the message names the file and each key.

Exit code: 0 when every photo was stamped, 1 when any failed, 2 for a bad option.
)";

// The pieces are joined as adjacent string literals, so STAMPORA_VERSION must be a macro that
// expands to a quoted string; a bare number there would not compile.
const char* const CliVersion = "stampora-cli " STAMPORA_VERSION "\n";

namespace {

// Looks at the last extension of the file name alone, in any letter case: "a.b.PNG" passes. A file
// called just ".png" does not, because std::filesystem takes a leading dot as part of the name and
// reports no extension.
bool HasPngExtension(const std::string& name) {
    const auto extension = QString::fromStdString(Utf8Path(PathFromUtf8(name).extension()));
    return extension.compare(QStringLiteral(".png"), Qt::CaseInsensitive) == 0;
}

// Handlers return bare message text; ParseOver and ParseCliOptions wrap it here, so that each
// refusal they make themselves carries the same error kind.
Error BadOption(std::string message) {
    return Error{.Kind = ErrorKind::BadOption, .Detail = std::move(message)};
}

using Handler = std::function<std::optional<std::string>(const std::string&, CliOptions&)>;

// Mind the sense of a Handler's result: a message means failure and an empty optional means
// success. Returning this function's text therefore rejects the value. For "--jobs 0" it reads:
// bad value "0" for --jobs: expected a number from 1 to 256.
std::optional<std::string> Bad(const std::string& option, const std::string& value,
                               const std::string& expected) {
    return "bad value \"" + value + "\" for " + option + ": expected " + expected;
}

// Both ends are allowed. Text that is no integer and a number out of range give the same empty
// result, so a caller's message has to cover both cases.
std::optional<int32_t> ParseInRange(const std::string& text, int32_t low, int32_t high) {
    const auto value = ParseInteger(text);
    return value && *value >= low && *value <= high ? value : std::nullopt;
}

// Makes the handler for a whole-number setting that is stored as text. It captures the option name
// as a bare pointer, and the handlers live in a static table, so the name must be a string literal
// or something else that lives as long.
Handler IntegerText(std::string StampSettings::*field, const char* option) {
    return [field, option](const std::string& value,
                           CliOptions& options) -> std::optional<std::string> {
        if (!ParseInteger(value)) {
            return Bad(option, value, "a whole number");
        }
        // The parsed number is dropped and the user's own text is stored, since the field is a
        // string. Parsing serves as a check of form here; no range is applied.
        options.Settings.*field = value;
        return std::nullopt;
    };
}

// Makes the handler for a bool setting that takes a word. The match is exact, so "On" or "true" is
// refused instead of being read as off.
Handler OnOff(bool StampSettings::*field, const char* option) {
    return [field, option](const std::string& value,
                           CliOptions& options) -> std::optional<std::string> {
        if (value != "on" && value != "off") {
            return Bad(option, value, "on or off");
        }
        options.Settings.*field = value == "on";
        return std::nullopt;
    };
}

// The upper limit follows ReadyMadeTemplateCount, but the "0 to 4" in the message does not: a new
// ready-made text needs the message and the help changed as well.
std::optional<std::string> SetTemplate(const std::string& value, CliOptions& options) {
    const auto index = ParseInRange(value, 0, ReadyMadeTemplateCount - 1);
    if (!index) {
        return Bad("--template", value, "0 to 4");
    }
    ApplyReadyMadeTemplate(options.Settings.Template, *index);
    return std::nullopt;
}

// Adds one item to the end of the template, so repeated options build the text in the order given.
// It does not clear what the template held before; ParseOver does that ahead of the first item.
std::optional<std::string> AddItem(const std::string& value, CliOptions& options) {
    static const std::map<std::string, StampItemKind, std::less<>> kinds = {
        {"day", ikDay},   {"month", ikMonth},   {"monthname", ikMonthName}, {"year", ikYear},
        {"hour", ikHour}, {"minute", ikMinute}, {"second", ikSecond},       {"text", ikText},
        {"weekday", ikWeekday}, {"year2", ikYear2}, {"month2", ikMonth2}, {"day2", ikDay2},
        {"gyear", ikGYear}, {"gmonth", ikGMonth}, {"gday", ikGDay}, {"gmonthname", ikGMonthName}};
    // The first equals sign splits the value, so literal text may contain more of them: "text=a=b"
    // gives the text "a=b". Without one, find returns npos and substr takes the whole value as the
    // name.
    const auto equals = value.find('=');
    const std::string name = value.substr(0, equals);
    const auto kind = kinds.find(name);
    // The second half compares two bools: an equals sign must be there exactly when the kind is
    // text. "day=5" and a bare "text" are both refused, while "text=" is accepted with an empty
    // text.
    if (kind == kinds.end() || (equals != std::string::npos) != (kind->second == ikText)) {
        return Bad("--item", value,
                   "day, month, monthname, year, hour, minute, second, text=TEXT, weekday, "
                   "year2, month2, day2, gyear, gmonth, gday or gmonthname");
    }
    // Tested before appending, so the item that would go past MaxStampItems is the one refused.
    // The value itself is well formed, hence a message of its own instead of Bad. The 32 in it is
    // typed by hand and has to follow the constant.
    if (options.Settings.Template.ItemCount >= MaxStampItems) {
        return std::string("a stamp holds at most 32 items");
    }
    const std::string text = equals == std::string::npos ? "" : value.substr(equals + 1);
    // The argument is read as UTF-8 and stored as UTF-16, which lets Persian text through whole.
    // Kinds other than text are appended with an empty string.
    AppendStampItem(options.Settings.Template, kind->second,
                    QString::fromStdString(text).toStdU16String());
    return std::nullopt;
}

// The check above the assignment matters: once it has passed, anything that is not "top" is taken
// to be "bottom". SetDigits and SetCalendar rely on the same order.
std::optional<std::string> SetPosition(const std::string& value, CliOptions& options) {
    if (value != "top" && value != "bottom") {
        return Bad("--position", value, "top or bottom");
    }
    options.Settings.Edge = value == "top" ? VerticalEdge::Top : VerticalEdge::Bottom;
    return std::nullopt;
}

// A fixed size takes three fields that belong together: automatic sizing goes off, the unit
// becomes points, and the number is set. --size-ratio and --size-from write their own fields and
// leave AutoSize alone, so giving one of them after --font-size does not bring the automatic size
// back.
std::optional<std::string> SetFontSize(const std::string& value, CliOptions& options) {
    const auto points = ParseInRange(value, 1, 10000);
    if (!points) {
        return Bad("--font-size", value, "a size in points from 1 to 10000");
    }
    options.Settings.AutoSize = false;
    options.Settings.SizeInPoints = true;
    options.Settings.FontSize = *points;
    return std::nullopt;
}

// Makes the handler for a colour, stored as one number with red in the highest of its three bytes:
// "#FF8000" becomes 0xFF8000.
auto SetRgb(uint32_t StampSettings::*field, const char* option) {
    return [field, option](const std::string& value, CliOptions& options)
               -> std::optional<std::string> {
        uint32_t rgb = 0;
        // For an empty value this points just past the terminating null, which is still a valid
        // pointer to form. It is not read, because the size test below comes first and
        // short-circuits the rest.
        const char* digits = value.data() + 1;
        const char* end = value.data() + value.size();
        // The order of the tests counts: the size is settled before the first character is looked
        // at and before from_chars runs. from_chars stops at the first character that is no hex
        // digit, so "#12345G" leaves its pointer short of the end and is refused. Six hex digits
        // cannot overflow 32 bits.
        if (value.size() != 7 || value[0] != '#' ||
            std::from_chars(digits, end, rgb, 16).ptr != end) {
            return Bad(option, value, "#RRGGBB");
        }
        options.Settings.*field = rgb;
        return std::nullopt;
    };
}

// YYYY/MM/DD-HH:MM, a Jalali date, in the ranges the wizard's fields allow.
std::optional<StampDateTime> ParseTypedDate(const std::string& text) {
    // The length test comes first because the separators are then read at fixed positions up to
    // index 13. In "1403/05/12-14:06" they stand at 4, 7, 10 and 13.
    if (text.size() < 15 || text[4] != '/' || text[7] != '/' || text[10] != '-' ||
        text[13] != ':') {
        return std::nullopt;
    }
    // The fields are checked one by one, not against each other: a day up to 31 passes whatever
    // the month is. The minute is everything after the colon, so trailing characters reach
    // ParseInRange with it and are not silently dropped.
    const auto year = ParseInRange(text.substr(0, 4), 1, 9999);
    const auto month = ParseInRange(text.substr(5, 2), 1, 12);
    const auto day = ParseInRange(text.substr(8, 2), 1, 31);
    const auto hour = ParseInRange(text.substr(11, 2), 0, 23);
    const auto minute = ParseInRange(text.substr(14), 0, 59);
    if (!year || !month || !day || !hour || !minute) {
        return std::nullopt;
    }
    // The typed form has no seconds, so they are set to 0.
    return StampDateTime{*year, *month, *day, *hour, *minute, 0};
}

// Tries the fixed words first and reads the value as a date when none matches, so one message
// covers both forms.
std::optional<std::string> SetFallback(const std::string& value, CliOptions& options) {
    static const std::map<std::string, FallbackSource, std::less<>> sources = {
        {"modified", FallbackSource::LastWriteTime},
        {"created", FallbackSource::CreationTime},
        {"accessed", FallbackSource::LastAccessTime},
        {"now", FallbackSource::CurrentTime}};
    if (const auto source = sources.find(value); source != sources.end()) {
        options.Settings.Fallback = source->second;
        return std::nullopt;
    }
    const auto typed = ParseTypedDate(value);
    if (!typed) {
        return Bad("--fallback", value, "modified, created, accessed, now or YYYY/MM/DD-HH:MM");
    }
    // The source and the date are set together, since the date matters when the source says
    // TypedDate. A later "--fallback modified" changes the source and leaves the typed date where
    // it is.
    options.Settings.Fallback = FallbackSource::TypedDate;
    options.Settings.TypedDate = *typed;
    return std::nullopt;
}

// Matches the whole word in exact letter case. The words are the ones the user sees and the enum
// names differ from them, so this table is where the two meet.
std::optional<std::string> SetPlacement(const std::string& value, CliOptions& options) {
    static const std::map<std::string, Placement, std::less<>> placements = {
        {"new-folder", Placement::InNewPath},
        {"overwrite", Placement::OverWrite},
        {"beside", Placement::NearOrig}};
    const auto placement = placements.find(value);
    if (placement == placements.end()) {
        return Bad("--placement", value, "new-folder, overwrite or beside");
    }
    options.Settings.Where = placement->second;
    return std::nullopt;
}

// [+|-][Nd]HH:MM, forward without a sign.
std::optional<int64_t> ParseClockShift(std::string_view text) {
    // The sign is taken off first and applied at the very end, so that it covers days, hours and
    // minutes together. "-1d02:30" means 26 and a half hours back, not a day back and two and a
    // half hours forward.
    int64_t sign = 1;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        sign = text.front() == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    int64_t days = 0;
    // The cast is needed because isdigit is undefined for negative values, and bytes of non-ASCII
    // text are negative where char is signed.
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    // The day part is optional: without a "d" the days stay 0 and the text is left whole for the
    // time.
    if (const auto d = text.find('d'); d != std::string_view::npos) {
        const auto dayText = text.substr(0, d);
        const auto parsed = ParseInRange(std::string(dayText), 0, 36500);
        // Being in range is not enough: the digits test refuses a second sign, as in "++1d02:00",
        // whatever ParseInteger would accept. all_of is true for an empty range, hence the
        // separate test for "d02:00" with no number.
        if (!parsed || dayText.empty() || !std::all_of(dayText.begin(), dayText.end(), isDigit)) {
            return std::nullopt;
        }
        days = *parsed;
        // Drops the number and the "d" itself, so what is left has to be the time and nothing
        // else.
        text.remove_prefix(d + 1);
    }
    const auto colon = text.find(':');
    // The hour may have one or two digits but the minute needs exactly two: "2:30" passes and
    // "02:5" does not. The size test also refuses anything after the minutes. It must come before
    // the ranges below it, which count on a colon that was found and lies inside the text.
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || text.size() != colon + 3 ||
        !std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), isDigit) ||
        !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(colon) + 1, text.end(), isDigit)) {
        return std::nullopt;
    }
    const auto hours = ParseInRange(std::string(text.substr(0, colon)), 0, 23);
    const auto minutes = ParseInRange(std::string(text.substr(colon + 1)), 0, 59);
    if (!hours || !minutes) {
        return std::nullopt;
    }
    // The result is in minutes: "+1d02:30" gives (1 * 24 + 2) * 60 + 30 = 1590, and with a minus
    // sign -1590. The largest shift, 36500 days and 23:59, is 52561439 minutes, far inside the
    // 64-bit range.
    return sign * ((days * 24 + *hours) * 60 + *minutes);
}

// The signed minutes go into one field, so a second --shift replaces the first and is not added to
// it.
std::optional<std::string> SetShift(const std::string& value, CliOptions& options) {
    const auto minutes = ParseClockShift(value);
    if (!minutes) {
        return Bad("--shift", value, "[+|-][Nd]HH:MM, as +1d02:30 or -01:00");
    }
    options.Settings.ClockShiftMinutes = *minutes;
    return std::nullopt;
}

std::optional<std::string> SetDigits(const std::string& value, CliOptions& options) {
    if (value != "persian" && value != "latin") {
        return Bad("--digits", value, "persian or latin");
    }
    options.Settings.PersianDigits = value == "persian";
    return std::nullopt;
}

// This sets the choice alone; nothing here compares it with the other options, such as
// --save-preset, which the help says refuses "capture".
std::optional<std::string> SetFileTimes(const std::string& value, CliOptions& options) {
    static const std::map<std::string, FileTimesChoice, std::less<>> choices = {
        {"new", FileTimesChoice::New},
        {"keep", FileTimesChoice::Keep},
        {"capture", FileTimesChoice::Capture}};
    const auto choice = choices.find(value);
    if (choice == choices.end()) {
        return Bad("--file-times", value, "new, keep or capture");
    }
    options.Settings.OutputFileTimes = choice->second;
    return std::nullopt;
}

// One of a few words, each naming a value of the setting.
template <typename Value>
Handler Choice(Value StampSettings::*field, const char* option,
               std::map<std::string, Value, std::less<>> words, const char* expected) {
    // Captures by value, so each handler owns its copy of the word table and does not refer to a
    // parameter that is gone once Choice returns. The option name and the expected words are
    // copied as pointers only and have to be string literals.
    return [=](const std::string& value, CliOptions& options) -> std::optional<std::string> {
        const auto word = words.find(value);
        if (word == words.end()) {
            return Bad(option, value, expected);
        }
        options.Settings.*field = word->second;
        return std::nullopt;
    };
}

std::optional<std::string> SetCalendar(const std::string& value, CliOptions& options) {
    if (value != "rule" && value != "exact") {
        return Bad("--calendar", value, "rule or exact");
    }
    options.Settings.Calendar = value == "exact" ? CalendarChoice::Exact : CalendarChoice::Rule;
    return std::nullopt;
}

// Jobs is a member of CliOptions and not of Settings, so the settings of a preset, which replace
// Settings alone, do not touch it.
std::optional<std::string> SetJobs(const std::string& value, CliOptions& options) {
    const auto jobs = ParseInRange(value, 1, 256);
    if (!jobs) {
        return Bad("--jobs", value, "a number from 1 to 256");
    }
    options.Jobs = *jobs;
    return std::nullopt;
}

// The table of options that take a value, built at the first call and kept for the life of the
// program. Names must match in full; there are no abbreviations. Where an option's name is also
// passed to a helper, that second copy is for the error message, so a renamed option needs both
// changed.
const std::map<std::string, Handler, std::less<>>& ValueOptions() {
    static const std::map<std::string, Handler, std::less<>> options = {
        {"--template", SetTemplate},
        {"--item", AddItem},
        {"--position", SetPosition},
        {"--top-margin", IntegerText(&StampSettings::FromTopMarg, "--top-margin")},
        {"--left-margin", IntegerText(&StampSettings::FromLeftMarg, "--left-margin")},
        {"--size-ratio", IntegerText(&StampSettings::AutoSizeAmount, "--size-ratio")},
        {"--font",
         [](const std::string& v, CliOptions& o) -> std::optional<std::string> {
             // Taken as it stands: a family name is not checked while the line is parsed.
             o.Settings.FontFamily = v;
             return std::nullopt;
         }},
        {"--font-size", SetFontSize},
        {"--bold", OnOff(&StampSettings::Bold, "--bold")},
        {"--italic", OnOff(&StampSettings::Italic, "--italic")},
        {"--underline", OnOff(&StampSettings::Underline, "--underline")},
        {"--strike-out", OnOff(&StampSettings::StrikeOut, "--strike-out")},
        {"--color", SetRgb(&StampSettings::ColorRgb, "--color")},
        {"--fallback", SetFallback},
        {"--placement", SetPlacement},
        {"--output",
         [](const std::string& v, CliOptions& o) -> std::optional<std::string> {
             // An empty value can come from "--output=" or from an empty quoted argument. It is
             // refused here because an empty path names no folder.
             if (v.empty()) {
                 return Bad("--output", v, "a folder");
             }
             // A relative folder is stored as given; ParseCliOptions makes it absolute at the end.
             o.Settings.OutputFolder = PathFromUtf8(v);
             return std::nullopt;
         }},
        {"--calendar", SetCalendar},
        {"--shift", SetShift},
        {"--digits", SetDigits},
        {"--file-times", SetFileTimes},
        {"--align", Choice(&StampSettings::Align, "--align",
                           {{"left", HorizontalAlign::Left},
                            {"right", HorizontalAlign::Right},
                            {"center", HorizontalAlign::Center}},
                           "left, right or center")},
        {"--style", Choice(&StampSettings::Style, "--style",
                           {{"plain", StampStyle::Plain},
                            {"outline", StampStyle::Outline},
                            {"shadow", StampStyle::Shadow},
                            {"box", StampStyle::Box},
                            {"glow", StampStyle::Glow}},
                           "plain, outline, shadow, box or glow")},
        {"--size-from", Choice(&StampSettings::SizeFromLongSide, "--size-from",
                               {{"width", false}, {"long", true}}, "width or long")},
        {"--month-names", Choice(&StampSettings::MonthNames, "--month-names",
                                 {{"iran", MonthNameSet::Iran},
                                  {"dari", MonthNameSet::Dari},
                                  {"pashto", MonthNameSet::Pashto}},
                                 "iran, dari or pashto")},
        {"--jobs", SetJobs},
        {"--preview",
         [](const std::string& v, CliOptions& o) -> std::optional<std::string> {
             // Checked while parsing, so a wrong file name stops the run at the command line.
             // Whether the other options allow a preview is decided in ParseCliOptions, since they
             // may still follow.
             if (!HasPngExtension(v)) {
                 return Bad("--preview", v, "a PNG file to write, its name ending in .png");
             }
             o.PreviewFile = PathFromUtf8(v);
             return std::nullopt;
         }},
        {"--files-from",
         [](const std::string& v, CliOptions& o) -> std::optional<std::string> {
             if (v.empty()) {
                 return Bad("--files-from", v, "a file, or - for standard input");
             }
             // Lists add up: the option can be repeated and the order is kept. The value stays a
             // string and is not turned into a path, because "-" stands for standard input.
             o.PathLists.push_back(v);
             return std::nullopt;
         }},
        {"--look",
         [](const std::string& v, CliOptions& o) -> std::optional<std::string> {
             if (v != "film") {
                 return Bad("--look", v, "film");
             }
             // Writes its settings at once, at its place in the line, and this is what makes the
             // order count: options read later change the look, and those read before are
             // overwritten where the look sets the same fields. ParseOver also resets its own
             // flags for this option.
             ApplyFilmLook(o.Settings);
             return std::nullopt;
         }},
        {"--strip", Choice(&StampSettings::StripBelow, "--strip",
                           {{"below", true}, {"none", false}}, "below or none")},
        {"--strip-color", SetRgb(&StampSettings::StripColorRgb, "--strip-color")},
        {"--preset",
         [](const std::string& v, CliOptions& o) -> std::optional<std::string> {
             // A non-empty Preset means that the option was seen before on this reading of the
             // line. ParseCliOptions may read the line twice, and the second reading passes this
             // test because it starts from options whose Preset is still empty.
             if (!o.Preset.empty()) {
                 return std::string("--preset can be given once");
             }
             // An empty name has to be refused, since an empty Preset stands for "none given" both
             // here and in ParseCliOptions.
             if (v.empty()) {
                 return Bad("--preset", v, "a preset's name or a .conf file");
             }
             // Records the name and loads nothing. The preset is read by ParseCliOptions after the
             // whole line has been parsed once.
             o.Preset = v;
             return std::nullopt;
         }},
        {"--save-preset",
         [](const std::string& v, CliOptions& o) -> std::optional<std::string> {
             // The name is checked here, while the line is parsed, so that a bad one is refused
             // with the other bad options. Unlike --preset this option may be repeated, and the
             // last name counts.
             if (!IsPresetName(QString::fromStdString(v))) {
                 return Bad("--save-preset", v,
                            "a name, without / or \\ or control characters, not . or ..");
             }
             o.SavePreset = v;
             return std::nullopt;
         }},
    };
    return options;
}

// Flags that switch a member of Settings on. They are kept apart from FlagOptions because a
// pointer to member belongs to one class, and because a preset can supply the values of Settings.
const std::map<std::string, bool StampSettings::*, std::less<>>& SettingFlags() {
    static const std::map<std::string, bool StampSettings::*, std::less<>> flags = {
        {"--lossless", &StampSettings::Lossless},
        {"--no-splice", &StampSettings::NoSplice},
        {"--upright", &StampSettings::Upright},
        {"--restamp", &StampSettings::Restamp},
        {"--recursive", &StampSettings::IncludeSubFolders},
        {"--date-from-name", &StampSettings::DateFromName},
        {"--pad-time", &StampSettings::TwoDigitTime}};
    return flags;
}

// Settings on by default, and the flags that turn them off.
const std::map<std::string, bool StampSettings::*, std::less<>>& SettingOffFlags() {
    // --no-upright writes the same field as --upright, so whichever comes later on the line wins.
    // This also lets the line switch off what a preset has switched on.
    static const std::map<std::string, bool StampSettings::*, std::less<>> flags = {
        {"--no-upright", &StampSettings::Upright}};
    return flags;
}

// Flags held in CliOptions itself, outside the settings that a preset replaces. Two names may
// share a member, as "-h" and "--help" do.
const std::map<std::string, bool CliOptions::*, std::less<>>& FlagOptions() {
    static const std::map<std::string, bool CliOptions::*, std::less<>> flags = {
        {"--dry-run", &CliOptions::DryRun},  {"--null", &CliOptions::NulSeparated},
        {"--unstamp", &CliOptions::Unstamp}, {"--json", &CliOptions::Json},
        {"--help", &CliOptions::Help},       {"-h", &CliOptions::Help},
        {"--version", &CliOptions::Version}, {"--repeat-failures", &CliOptions::RepeatFailures}};
    return flags;
}

}  // namespace

namespace {

// Every option over the settings the options hold already.
Result<CliOptions> ParseOver(const std::vector<std::string>& arguments, CliOptions options) {
    // customItems says that the template has been cleared and is being built by --item; readyMade
    // that --template was seen; onlyPaths that "--" was passed. They are local, so a second
    // reading of the line starts afresh.
    bool customItems = false;
    bool readyMade = false;
    bool onlyPaths = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The test for an empty argument protects the look at its first character. A lone "-"
        // counts as a path here, though as the value of --files-from it does not reach this test.
        // After "--" everything is a path, even "--json" or another "--".
        if (onlyPaths || argument.empty() || argument[0] != '-' || argument == "-") {
            options.Paths.push_back(PathFromUtf8(argument));
            continue;
        }
        if (argument == "--") {
            onlyPaths = true;
            continue;
        }
        // The flag tables are searched with the whole argument, so a flag takes no value:
        // "--dry-run=1" matches none of them, falls through to the value options and is reported
        // as the unknown option "--dry-run".
        if (const auto flag = FlagOptions().find(argument); flag != FlagOptions().end()) {
            options.*(flag->second) = true;
            continue;
        }
        if (const auto flag = SettingFlags().find(argument); flag != SettingFlags().end()) {
            options.Settings.*(flag->second) = true;
            continue;
        }
        if (const auto flag = SettingOffFlags().find(argument); flag != SettingOffFlags().end()) {
            options.Settings.*(flag->second) = false;
            continue;
        }
        // Splits at the first equals sign, so "--item=text=a" gives the name "--item" and the
        // value "text=a", which AddItem then splits again.
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const auto handler = ValueOptions().find(name);
        if (handler == ValueOptions().end()) {
            return BadOption("unknown option " + name + " (see --help)");
        }
        std::string value;
        if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is the value whatever it looks like, which is what makes "--shift
            // -01:00" work. Moving the index on keeps the loop from reading the value again as a
            // path or an option.
            value = arguments[++i];
        } else {
            return BadOption(name + " needs a value (see --help)");
        }
        // The first --item empties the template, whether it came from the defaults, a preset or a
        // look; later ones add to it. This has to happen before the handler below runs, or the
        // clearing would remove the item just added.
        if (name == "--item" && !customItems) {
            customItems = true;
            ClearStampTemplate(options.Settings.Template);
        }
        // Stays set once --template was seen, whatever follows, until a --look resets it.
        readyMade = readyMade || name == "--template";
        if (name == "--look") {
            // The look's template stands in for whatever text came before it: an --item after
            // it builds a text anew, as after nothing.
            customItems = false;
            // An earlier --template no longer counts either. "--template 2 --look film --item day"
            // is therefore accepted, while "--look film --template 2 --item day" is still refused
            // after the loop.
            readyMade = false;
        }
        // The handler writes into options directly, and the first problem ends the parsing. What
        // was set until then is dropped with the local options, as only the error is returned.
        if (auto problem = handler->second(value, options)) {
            return BadOption(*problem);
        }
    }
    // Tested after the loop so that the two options clash in either order.
    if (customItems && readyMade) {
        return BadOption("--template and --item cannot be used together");
    }
    return options;
}

}  // namespace

// The preset, wherever it stands, is the base that every other option changes: the line is read
// once to find it, and again over its settings.
Result<CliOptions> ParseCliOptions(const std::vector<std::string>& arguments,
                                   const std::filesystem::path& defaultOutputFolder) {
    // The clean starting point for both readings. ParseOver takes its options by value, so the
    // first reading leaves this copy as it was.
    CliOptions defaults;
    defaults.Settings.OutputFolder = defaultOutputFolder;
    auto parsed = ParseOver(arguments, defaults);
    // With --help or --version the preset is not loaded, so one that cannot be read does not keep
    // the user from the help. A line that failed on the first reading also skips this and returns
    // its own error below.
    if (parsed && !parsed->Preset.empty() && !parsed->Help && !parsed->Version) {
        auto preset = PresetSettings(parsed->Preset, defaults.Settings);
        if (!preset) {
            return preset.Failure();
        }
        // Replaces the settings alone. Paths, lists and the Preset name stay empty in defaults,
        // which the second reading depends on.
        defaults.Settings = *preset;
        // Starts again from defaults and not from the first result; otherwise each path would be
        // listed twice and --preset would be refused as repeated. With a preset that has bold on,
        // "--bold off --preset NAME" still ends with bold off, because the line's options are
        // applied over the preset.
        parsed = ParseOver(arguments, defaults);
    }
    if (!parsed) {
        return parsed;
    }
    // A reference into the result, so that the change to the output folder below is part of what
    // is returned. The checks from here on see the final options, with any preset already under
    // them.
    CliOptions& options = *parsed;
    // A list counts as input even though its file is not read here, so it may still turn out to
    // name nothing. Help, version and saving a preset need no photo.
    if (options.Paths.empty() && options.PathLists.empty() && !options.Help && !options.Version &&
        options.SavePreset.empty()) {
        return BadOption("no photo or folder given (see --help)");
    }
    // The size test asks for exactly one path, so --preview with --save-preset and no photo is
    // refused as well. Whether that path is a photo or a folder is not looked at here.
    if (!options.PreviewFile.empty() &&
        (options.Paths.size() != 1 || !options.PathLists.empty() || options.DryRun ||
         options.Unstamp)) {
        return BadOption("--preview takes one photo, and no --files-from, --dry-run or --unstamp");
    }
    // Targets are reported as full paths, like the photos.
    options.Settings.OutputFolder = AbsolutePath(options.Settings.OutputFolder);
    return parsed;
}

}  // namespace stampora
