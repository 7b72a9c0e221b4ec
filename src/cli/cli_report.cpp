#include "cli/cli_report.h"

#include <QString>

#include <cstdio>

namespace stampora {

namespace {

std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

std::string DateNumbers(const StampDateTime& d, const char* between) {
    std::string out;
    for (const int32_t n : {d.Year, d.Month, d.Day, d.Hour, d.Minute, d.Second}) {
        out += (out.empty() ? "" : between) + std::to_string(n);
    }
    return out;
}

}  // namespace

std::string DescribeAsJson(const PhotoOutcome& outcome) {
    std::string line = "{\"path\":" + JsonString(outcome.Source.string());
    if (outcome.Date) {
        line += ",\"source\":" + JsonString(std::string(DateSourceName(outcome.Date->Source)));
        line += ",\"date\":[" + DateNumbers(outcome.Date->Value, ",") + "]";
        line += ",\"text\":" + JsonString(Utf8(outcome.Text));
        line += ",\"target\":" + JsonString(outcome.Target.string());
    }
    if (outcome.FailureReason) {
        line += ",\"error\":" + JsonString(*outcome.FailureReason);
    }
    if (!outcome.Warnings.empty()) {
        line += ",\"warnings\":[";
        for (size_t i = 0; i < outcome.Warnings.size(); ++i) {
            line += (i ? "," : "") + JsonString(outcome.Warnings[i]);
        }
        line += "]";
    }
    return line + "}";
}

std::string DescribeAsText(const PhotoOutcome& outcome, bool dryRun) {
    const std::string path = outcome.Source.string();
    if (outcome.FailureReason) {
        return "error: " + path + ": " + *outcome.FailureReason;
    }
    std::string line;
    for (const auto& warning : outcome.Warnings) {
        line += "warning: " + path + ": " + warning + "\n";
    }
    if (dryRun) {
        line += path + "\n  date: " + std::string(DateSourceName(outcome.Date->Source)) + " " +
                DateNumbers(outcome.Date->Value, " ") + "\n  text: " + Utf8(outcome.Text) +
                "\n  target: " + outcome.Target.string();
    } else if (!line.empty()) {
        line.pop_back();
    }
    return line;
}

ProgressBar::ProgressBar(std::FILE* terminal, size_t total) : terminal_(terminal), total_(total) {}

void ProgressBar::Show(size_t done) {
    if (terminal_ == nullptr || total_ == 0) {
        return;
    }
    constexpr size_t Width = 30;
    const size_t filled = done * Width / total_;
    std::fprintf(terminal_, "\r[%s%s] %zu/%zu", std::string(filled, '#').c_str(),
                 std::string(Width - filled, ' ').c_str(), done, total_);
    std::fflush(terminal_);
}

void ProgressBar::Clear() {
    if (terminal_ != nullptr) {
        std::fprintf(terminal_, "\r\033[K");
        std::fflush(terminal_);
    }
}

}  // namespace stampora
