/*
 * Turns the outcome of a photo into a JSON or text line, counts what folder walks passed over, and
 * draws the progress bar. The describing functions and WalkNotes only build strings for the caller
 * to print, while ProgressBar writes to its stream itself. Strings in JSON go through JsonString,
 * and paths and messages in text go through OnOneLine. WalkNotes is filled by Add during the walks
 * and read afterwards. ProgressBar draws nothing until it has a total, and needs Clear before
 * other output goes to the same terminal.
 */
#include "cli/cli_report.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "batch/file_item_kind.h"
#include "system/utf8_path.h"

namespace stampora {

namespace {

std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// Length of the valid UTF-8 sequence at the start of text, or 0.
size_t Utf8SequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    // Continuation bytes, 0x80 to 0xBF, cannot start a sequence and get 0 here, as does ASCII,
    // which JsonString handles before calling.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || text.size() < length) {
        return 0;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
    // C3 A9 this gives 3, and the loop then makes (3 << 6) | 0x29 = 0xE9.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length, the smallest code that needs that many bytes. It rejects overlong forms:
    // C0 80 decodes to 0, which is below 0x80.
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool valid =
        code >= smallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    return valid ? length : 0;
}

// A file name may hold bytes that are not UTF-8; each such byte becomes the lone surrogate
// U+DC80 + byte, as Python's surrogateescape reads it back, so the line stays valid JSON and
// the name can still be recovered.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    while (!text.empty()) {
        const auto c = static_cast<unsigned char>(text[0]);
        size_t length = 1;
        char escaped[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((length = Utf8SequenceLength(text)) > 0) {
            out += text.substr(0, length);
        } else {
            length = 1;
            std::snprintf(escaped, sizeof escaped, "\\udc%02x", c);
            out += escaped;
        }
        text.remove_prefix(length);
    }
    return out + "\"";
}

// The date's numbers, and the time's where the date has one.
std::string DateNumbers(const CaptureDate& date, const char* between) {
    const StampDateTime& d = date.Value;
    std::vector<int32_t> numbers = {d.Year, d.Month, d.Day};
    if (date.HasTime) {
        numbers.insert(numbers.end(), {d.Hour, d.Minute, d.Second});
    }
    std::string out;
    for (const int32_t n : numbers) {
        out += (out.empty() ? "" : between) + std::to_string(n);
    }
    return out;
}

std::string_view MethodName(StampMethod method) {
    switch (method) {
        case StampMethod::Reencode: return "reencode";
        case StampMethod::Transcode: return "transcode";
        case StampMethod::Splice: return "splice";
    }
    return "";
}

}  // namespace

// Keys appear only when there is something to tell, so a reader must accept their absence. A
// failed photo whose date was found has both "date" and "error".
std::string DescribeAsJson(const PhotoOutcome& outcome) {
    std::string line = "{\"path\":" + JsonString(Utf8Path(outcome.Source));
    if (outcome.Date) {
        line += ",\"source\":" + JsonString(std::string(DateSourceName(outcome.Date->Source)));
        line += ",\"date\":[" + DateNumbers(*outcome.Date, ",") + "]";
        line += ",\"text\":" + JsonString(Utf8(outcome.Text));
        line += ",\"target\":" + JsonString(Utf8Path(outcome.Target));
    }
    // A failed photo gets no method, even if one had been chosen.
    if (outcome.Method && !outcome.Failure) {
        line += ",\"method\":" + JsonString(MethodName(*outcome.Method));
    }
    if (outcome.Failure) {
        line += ",\"error\":" + JsonString(EnglishText(*outcome.Failure));
    }
    if (!outcome.Warnings.empty()) {
        line += ",\"warnings\":[";
        for (size_t i = 0; i < outcome.Warnings.size(); ++i) {
            line += i > 0 ? "," : "";
            line += JsonString(EnglishText(outcome.Warnings[i]));
        }
        line += "]";
    }
    return line + "}";
}

std::string OnOneLine(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters. The cast lets UTF-8 names through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        }
    }
    return out;
}

// The outcome must hold a failure, as it is read without a check.
std::string FailureText(const PhotoOutcome& outcome) {
    return OnOneLine(Utf8Path(outcome.Source)) + ": " + OnOneLine(EnglishText(*outcome.Failure));
}

// A failure is told alone, without the warnings. A photo that went well gives its warnings, then
// in a dry run the plan, for which the outcome must have a date. The result is empty for a real
// run without warnings, and the caller then prints nothing.
std::string DescribeAsText(const PhotoOutcome& outcome, bool dryRun) {
    if (outcome.Failure) {
        return "error: " + FailureText(outcome);
    }
    const std::string path = OnOneLine(Utf8Path(outcome.Source));
    std::string line;
    for (const auto& warning : outcome.Warnings) {
        line += "warning: " + path + ": " + OnOneLine(EnglishText(warning)) + "\n";
    }
    if (dryRun) {
        line += path + "\n  date: " + std::string(DateSourceName(outcome.Date->Source)) + " " +
                DateNumbers(*outcome.Date, " ") + "\n  text: " + Utf8(outcome.Text) +
                "\n  target: " + OnOneLine(Utf8Path(outcome.Target));
    } else if (!line.empty()) {
        // The caller ends the text with a newline, so the last warning gives up its own.
        line.pop_back();
    }
    return line;
}

// Only folders with sub-folders left are kept by path, since each gets its own hint; the rest are
// just counted. A picture whose kind isn't recognised is counted under "?".
void WalkNotes::Add(const std::filesystem::path& path, PassOver why) {
    switch (why) {
        case PassOver::MarkedCopy: ++MarkedCopies; break;
        case PassOver::CarriesRecord: ++carryingRecord_; break;
        case PassOver::OtherPicture: ++otherPictures_[OtherPictureKind(path).value_or("?")]; break;
        case PassOver::SubFoldersLeft: foldersLeft_.push_back(OnOneLine(Utf8Path(path))); break;
    }
}

std::string WalkNotes::Summary() const {
    const auto plural = [](size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string lines;
    if (MarkedCopies > 0) {
        lines += "Passed over " + plural(MarkedCopies, "stamped copy", "stamped copies") +
                 " (names ending in .Marked.jpg), as stamped photos are not stamped again.\n";
    }
    if (carryingRecord_ > 0) {
        lines += "Passed over " +
                 plural(carryingRecord_, "photo that carries", "photos that carry") +
                 " a stamp already (use --restamp to stamp again, or --unstamp).\n";
    }
    if (!otherPictures_.empty()) {
        size_t total = 0;
        std::string kinds;
        // The map keeps the kinds sorted, so the order doesn't depend on the walk. Counts of 1 and
        // 2 give a total of 3, with both listed after the colon.
        for (const auto& [kind, count] : otherPictures_) {
            total += count;
            kinds += (kinds.empty() ? "" : ", ") + std::to_string(count) + " " + kind;
        }
        lines += "Passed over " + plural(total, "picture", "pictures") +
                 " that are not JPEG or HEIF photos: " + kinds + ".\n";
    }
    return lines;
}

std::string WalkNotes::Hints() const {
    std::string lines;
    for (const auto& folder : foldersLeft_) {
        lines += "hint: " + folder +
                 " has no photos of its own but has sub-folders; add --recursive to stamp the "
                 "photos in them.\n";
    }
    return lines;
}

// A null terminal turns the bar off: Show and Clear then write nothing.
ProgressBar::ProgressBar(std::FILE* terminal) : terminal_(terminal) {}

void ProgressBar::SetTotal(size_t total) {
    total_ = total;
    // Photos may be done before the total is known; Show stored that count, so the first bar drawn
    // includes them.
    Show(done_);
}

void ProgressBar::Show(size_t done) {
    done_ = done;
    if (terminal_ == nullptr || total_ == 0) {
        return;
    }
    constexpr size_t Width = 30;
    // Multiplying first keeps the fraction: 5 of 20 gives 150 / 20 = 7 marks. The min holds the
    // result to Width, as Width - filled is unsigned and would wrap to a huge number.
    const size_t filled = std::min(done, total_) * Width / total_;
    std::fprintf(terminal_, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
                 std::string(Width - filled, ' ').c_str(), done, total_);
    // The bar has no newline, so a buffered stream might otherwise hold it back.
    std::fflush(terminal_);
}

// Goes back to the start of the line and erases it, so that the next message takes the bar's
// place. The counts are kept, and the next Show draws the bar again.
void ProgressBar::Clear() {
    if (terminal_ != nullptr) {
        std::fprintf(terminal_, "\r\033[K");
        std::fflush(terminal_);
    }
}

}  // namespace stampora
