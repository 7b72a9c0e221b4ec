#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "calendar/stamp_template.h"
#include "calendar/stamp_text.h"

namespace stampora {

enum class VerticalEdge { Bottom, Top };

// Where the horizontal margin counts from: the left edge (the original rule), the right edge (the
// line's right end stands the margin from it), or neither: the line is centred.
enum class HorizontalAlign { Left, Right, Center };

// How the stamp stands out from the photo: plain text, a contrasting halo around the glyphs, a
// soft dark shadow under them, a see-through contrasting box behind the line, or a soft glow of
// the text's own colour around the glyphs (the film-camera look).
enum class StampStyle { Plain, Outline, Shadow, Box, Glow };

// Where the date of a photo without an EXIF date comes from.
enum class FallbackSource { LastWriteTime, CreationTime, LastAccessTime, CurrentTime, TypedDate };

enum class Placement { InNewPath, OverWrite, NearOrig };

// The fixed arithmetic rule is the default; the exact calendar follows the 33-year cycle.
enum class CalendarChoice { Rule, Exact };

// The file times of a stamped photo: new ones, the source's, or the date the stamp shows.
enum class FileTimesChoice { New, Keep, Capture };

// Every setting of a run, filled once when the run starts. The defaults are the wizard's.
struct StampSettings {
    std::string FontFamily = "B Zar";
    bool Bold = true;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    // The font's own size, used when AutoSize is off: pixels, or points when SizeInPoints.
    int32_t FontSize = 11;
    bool SizeInPoints = false;
    uint32_t ColorRgb = 0xFF8000;  // 0xRRGGBB
    bool AutoSize = true;
    std::string AutoSizeAmount = "2";

    VerticalEdge Edge = VerticalEdge::Bottom;
    std::string FromTopMarg = "15";
    std::string FromLeftMarg = "5";
    StampTemplate Template = ReadyMadeStampTemplate(0);
    FallbackSource Fallback = FallbackSource::LastWriteTime;
    StampDateTime TypedDate{1393, 1, 1, 0, 0, 0};  // Jalali; its seconds stay 0
    CalendarChoice Calendar = CalendarChoice::Rule;

    Placement Where = Placement::InNewPath;
    std::filesystem::path OutputFolder;
    bool IncludeSubFolders = false;  // a listed folder gives the photos of every folder under it

    // Beyond the original wizard.
    bool Lossless = false;  // change only the blocks under the stamp, and keep a record to undo it
    bool NoSplice = false;  // lossless: read and write every block through libjpeg, never splice
    // Place and draw the stamp upright in the picture as a viewer shows it (by its EXIF
    // Orientation); a photo without a turn is stamped the same either way.
    bool Upright = true;
    bool Restamp = false;   // stamp a photo that is already stamped, in place of its old stamp
    bool DateFromName = false;      // without an EXIF date, the date in the name comes first
    int64_t ClockShiftMinutes = 0;  // put right a camera's clock: dates from EXIF and names
    bool PersianDigits = false;     // the stamp's numbers in Persian digits
    bool TwoDigitTime = false;      // minutes and seconds with two digits
    FileTimesChoice OutputFileTimes = FileTimesChoice::New;
    HorizontalAlign Align = HorizontalAlign::Left;
    StampStyle Style = StampStyle::Plain;
    bool SizeFromLongSide = false;  // the automatic size in percent of the longer side
    MonthNameSet MonthNames = MonthNameSet::Iran;  // the names of the months and weekdays
    bool StripBelow = false;  // the stamp on a band added under the picture, which stays whole
    uint32_t StripColorRgb = 0xFFFFFF;  // the band's
};

}  // namespace stampora
