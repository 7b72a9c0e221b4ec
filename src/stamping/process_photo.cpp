#include "stamping/process_photo.h"

#include <new>
#include <system_error>

#include "stamping/atomic_file.h"
#include "stamping/carried_metadata.h"
#include "stamping/draw_stamp.h"
#include "stamping/exif_dates.h"
#include "stamping/jpeg_encoder.h"
#include "stamping/output_target.h"
#include "stamping/photo_file.h"
#include "stamping/stamp_layout.h"

namespace stampora {

namespace fs = std::filesystem;

namespace {

constexpr int App1Marker = 0xE1;

ExifDates DatesOf(const DecodedPhoto& photo) {
    for (const auto& segment : photo.Segments) {
        if (segment.Marker == App1Marker) {
            auto dates = ReadExifDates(segment.Data);
            if (dates.DateTimeOriginal || dates.DateTime) {
                return dates;
            }
        }
    }
    return {};
}

// Overwriting a photo reached through a link replaces the photo, not the link.
fs::path ResolveLinks(const fs::path& path) {
    std::error_code error;
    auto resolved = fs::canonical(path, error);
    return error ? path : resolved;
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

std::optional<std::string> CreateNewPathFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directory(folder, error);
    if (error && !fs::is_directory(folder)) {
        return "cannot create the folder " + folder.string() + ": " + error.message();
    }
    return std::nullopt;
}

// Runs the steps of one photo; whatever goes wrong in them is a failure of that photo alone.
template <typename Steps>
PhotoOutcome RunSteps(const fs::path& source, Steps steps) {
    PhotoOutcome outcome;
    outcome.Source = AbsolutePath(source);
    try {
        outcome.FailureReason = steps(outcome);
    } catch (const std::bad_alloc&) {
        outcome.FailureReason = "not enough memory for this photo";
    } catch (const std::exception& error) {
        outcome.FailureReason = std::string("unexpected failure: ") + error.what();
    }
    return outcome;
}

}  // namespace

PhotoStamper::PhotoStamper(StampSettings settings)
    : settings_(std::move(settings)), font_(PrepareStampFont(settings_)) {}

std::optional<std::string> PhotoStamper::Load(PhotoOutcome& outcome, DecodeExtent extent) {
    const auto fileTimes = ReadFileTimes(outcome.Source);  // before reading moves the access time
    if (auto error = ReadWholeFile(outcome.Source, file_)) {
        return error->Message;
    }
    if (auto error = DecodeJpeg(file_, extent, photo_)) {
        return "not a readable JPEG photo: " + error->Message;
    }
    outcome.Warnings = photo_.Warnings;
    outcome.Date = ResolveCaptureDate(DatesOf(photo_), fileTimes, settings_);
    outcome.Text = ComposeStampText(settings_.Template, outcome.Date->Value);
    outcome.Target = OutputPathFor(outcome.Source, settings_);
    if (settings_.Where == Placement::OverWrite) {
        outcome.Target = ResolveLinks(outcome.Target);
    } else if (SameFile(outcome.Target, outcome.Source)) {
        return "the stamped photo would replace the source " + outcome.Target.string() +
               "; choose another output folder";
    }
    if (auto layout = ComputeStampLayout(photo_.Width, photo_.Height, settings_); !layout) {
        return layout.ErrorMessage();
    }
    return std::nullopt;
}

std::optional<std::string> PhotoStamper::DrawAndEncode(PhotoOutcome& outcome) {
    if (auto error = DrawStamp(photo_, outcome.Date->Value, settings_, font_)) {
        return error->Message;
    }
    if (auto error = EncodeJpeg(photo_, SegmentsToCarry(photo_), encoded_)) {
        return error->Message;
    }
    CarryMpfImages(file_, encoded_);
    return std::nullopt;
}

std::optional<std::string> PhotoStamper::Write(const PhotoOutcome& outcome) {
    if (settings_.Where == Placement::InNewPath) {
        if (auto error = CreateNewPathFolder(outcome.Target.parent_path())) {
            return error;
        }
    }
    if (auto error = WriteFileAtomically(outcome.Target, encoded_)) {
        return error->Message;
    }
    return std::nullopt;
}

PhotoOutcome PhotoStamper::ProcessPhoto(const fs::path& source) {
    return RunSteps(source, [this](PhotoOutcome& outcome) -> std::optional<std::string> {
        if (auto error = Load(outcome, DecodeExtent::FullImage)) {
            return error;
        }
        if (auto error = DrawAndEncode(outcome)) {
            return error;
        }
        return Write(outcome);
    });
}

PhotoOutcome PhotoStamper::PlanPhoto(const fs::path& source) {
    return RunSteps(
        source, [this](PhotoOutcome& outcome) { return Load(outcome, DecodeExtent::HeaderOnly); });
}

PhotoOutcome ProcessPhoto(const fs::path& source, const StampSettings& settings) {
    return PhotoStamper(settings).ProcessPhoto(source);
}

}  // namespace stampora
