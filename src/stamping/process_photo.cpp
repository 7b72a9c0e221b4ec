#include "stamping/process_photo.h"

#include <new>
#include <system_error>

#include "stamping/atomic_file.h"
#include "stamping/carried_metadata.h"
#include "stamping/decoded_photo.h"
#include "stamping/draw_stamp.h"
#include "stamping/exif_dates.h"
#include "stamping/file_times.h"
#include "stamping/jpeg_decoder.h"
#include "stamping/jpeg_encoder.h"
#include "stamping/output_target.h"
#include "stamping/photo_file.h"
#include "stamping/stamp_font.h"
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

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

Result<> CreateNewPathFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directory(folder, error);
    if (error && !fs::is_directory(folder)) {
        return Error{.Kind = ErrorKind::CannotCreateFolder,
                     .Path = folder.string(),
                     .Detail = error.message()};
    }
    return {};
}

// Runs the steps of one photo; whatever goes wrong in them is a failure of that photo alone.
template <typename Steps>
PhotoOutcome RunSteps(const fs::path& source, Steps steps) {
    PhotoOutcome outcome;
    outcome.Source = AbsolutePath(source);
    try {
        if (auto done = steps(outcome); !done) {
            outcome.Failure = done.Failure();
        }
    } catch (const std::bad_alloc&) {
        outcome.Failure = Error{.Kind = ErrorKind::OutOfMemory};
    } catch (const std::exception& error) {
        outcome.Failure = Error{.Kind = ErrorKind::Unexpected, .Detail = error.what()};
    }
    return outcome;
}

}  // namespace

// The run's settings, read once, and the buffers reused from photo to photo.
struct PhotoStamper::State {
    explicit State(StampSettings settings)
        : Settings(std::move(settings)),
          Geometry(ReadStampGeometry(Settings)),
          Font(PrepareStampFont(Settings)) {}

    Result<> Load(PhotoOutcome& outcome, DecodeExtent extent);
    Result<> DrawAndEncode(const PhotoOutcome& outcome);
    Result<> Write(const PhotoOutcome& outcome);

    const StampSettings Settings;
    const Result<StampGeometry> Geometry;
    const StampFont Font;
    std::vector<uint8_t> File;
    DecodedPhoto Photo;
    std::vector<uint8_t> Encoded;
};

Result<> PhotoStamper::State::Load(PhotoOutcome& outcome, DecodeExtent extent) {
    if (!Geometry) {
        return Geometry.Failure();
    }
    const auto fileTimes = ReadFileTimes(outcome.Source);  // before reading moves the access time
    if (auto read = ReadWholeFile(outcome.Source, File); !read) {
        return read;
    }
    if (auto decoded = DecodeJpeg(File, extent, Photo); !decoded) {
        return decoded;
    }
    outcome.Warnings = Photo.Warnings;
    outcome.Date = ResolveCaptureDate(DatesOf(Photo), fileTimes, Settings);
    outcome.Text = ComposeStampText(Settings.Template, outcome.Date->Value);
    outcome.Target = StampTarget(outcome.Source, Settings);
    if (Settings.Where != Placement::OverWrite && SameFile(outcome.Target, outcome.Source)) {
        return Error{.Kind = ErrorKind::WouldReplaceSource, .Path = outcome.Target.string()};
    }
    return {};
}

Result<> PhotoStamper::State::DrawAndEncode(const PhotoOutcome& outcome) {
    DrawStamp(Photo, outcome.Text, ComputeStampLayout(Photo.Width, Photo.Height, *Geometry), Font);
    if (auto encoded = EncodeJpeg(Photo, SegmentsToCarry(Photo), Encoded); !encoded) {
        return encoded;
    }
    CarryMpfImages(File, Encoded);
    return {};
}

Result<> PhotoStamper::State::Write(const PhotoOutcome& outcome) {
    if (Settings.Where == Placement::InNewPath) {
        if (auto created = CreateNewPathFolder(outcome.Target.parent_path()); !created) {
            return created;
        }
    }
    return WriteFileAtomically(outcome.Target, Encoded);
}

PhotoStamper::PhotoStamper(StampSettings settings)
    : state_(std::make_unique<State>(std::move(settings))) {}

PhotoStamper::~PhotoStamper() = default;

PhotoOutcome PhotoStamper::ProcessPhoto(const fs::path& source) {
    return RunSteps(source, [this](PhotoOutcome& outcome) -> Result<> {
        if (auto loaded = state_->Load(outcome, DecodeExtent::FullImage); !loaded) {
            return loaded;
        }
        if (auto drawn = state_->DrawAndEncode(outcome); !drawn) {
            return drawn;
        }
        return state_->Write(outcome);
    });
}

PhotoOutcome PhotoStamper::PlanPhoto(const fs::path& source) {
    return RunSteps(source, [this](PhotoOutcome& outcome) {
        return state_->Load(outcome, DecodeExtent::HeaderOnly);
    });
}

PhotoOutcome ProcessPhoto(const fs::path& source, const StampSettings& settings) {
    return PhotoStamper(settings).ProcessPhoto(source);
}

}  // namespace stampora
