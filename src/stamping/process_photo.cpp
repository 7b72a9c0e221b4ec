#include "stamping/process_photo.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "stamping/codec/decoded_photo.h"
#include "stamping/codec/jpeg_encoder.h"
#include "stamping/date/exif_fields.h"
#include "stamping/date/file_times.h"
#include "stamping/drawing/draw_stamp.h"
#include "stamping/drawing/stamp_font.h"
#include "stamping/drawing/stamp_layout.h"
#include "stamping/drawing/stamp_strip.h"
#include "stamping/formats/photo_format.h"
#include "stamping/lossless/lossless_stamp.h"
#include "stamping/lossless/stamp_record.h"
#include "stamping/output/atomic_file.h"
#include "stamping/output/carried_metadata.h"
#include "stamping/output/exif_dimensions.h"
#include "stamping/output/output_target.h"
#include "stamping/photo_file.h"
#include "stamping/photo_preview.h"
#include "system/utf8_path.h"

namespace stampora {

namespace fs = std::filesystem;

namespace {

// The decoder's complaints about damage it worked around, each a warning once: the header's
// reading and a lossless stamp's reading of the whole file meet the same ones.
void AddDamageWarnings(const std::vector<std::string>& complaints, std::vector<Warning>& warnings) {
    for (const auto& complaint : complaints) {
        const bool listed = std::any_of(warnings.begin(), warnings.end(), [&](const Warning& w) {
            return w.Kind == WarningKind::DamagedData && w.Detail == complaint;
        });
        if (!listed) {
            warnings.push_back({.Kind = WarningKind::DamagedData, .Detail = complaint});
        }
    }
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// A photo whose coefficients cannot be stamped in place, or not written back as they are (a
// damaged photo may hold values no encoder takes), can still be decoded and encoded again.
bool CanBeEncodedAgain(const Error& lossless) {
    return lossless.Kind == ErrorKind::Unserved || lossless.Kind == ErrorKind::CannotEncode;
}

StampMethod MethodOf(LosslessPath path) {
    return path == LosslessPath::Splice ? StampMethod::Splice : StampMethod::Transcode;
}

// The folders from the output folder down to the target's, one level at a time; the output folder
// itself was made when the run started, and is not made again if it has gone.
Result<> CreateNewPathFolders(const fs::path& outputFolder, const fs::path& folder) {
    fs::path level = outputFolder;
    for (const auto& name : folder.lexically_relative(outputFolder)) {
        if (name == ".") {
            continue;
        }
        level /= name;
        std::error_code error;
        fs::create_directory(level, error);
        if (error && !fs::is_directory(level)) {
            const SystemFailure failure = FailureOf(error);
            return Error{.Kind = ErrorKind::CannotCreateFolder,
                         .Path = Utf8Path(level),
                         .Detail = failure.Words,
                         .System = failure.Cause};
        }
    }
    return {};
}

// Runs the steps of one photo; whatever goes wrong in them, thrown or returned, is a failure of
// that photo alone.
template <typename Steps>
Result<> Guarded(Steps steps) {
    try {
        return steps();
    } catch (const std::bad_alloc&) {
        return Error{.Kind = ErrorKind::OutOfMemory};
    } catch (const std::exception& error) {
        return Error{.Kind = ErrorKind::Unexpected, .Detail = error.what()};
    }
}

template <typename Steps>
PhotoOutcome RunSteps(const fs::path& source, const fs::path& target, Steps steps) {
    PhotoOutcome outcome;
    outcome.Source = AbsolutePath(source);
    outcome.Target = AbsolutePath(target);
    if (auto done = Guarded([&] { return steps(outcome); }); !done) {
        outcome.Failure = done.Failure();
    }
    return outcome;
}

}  // namespace

// The run's settings, read once, and the buffers reused from photo to photo.
struct PhotoStamper::State {
    State(StampSettings settings, std::shared_ptr<TemporarySweep> sweep)
        : Settings(std::move(settings)),
          Geometry(ReadStampGeometry(Settings)),
          Font(PrepareStampFont(Settings)),
          Sweep(std::move(sweep)) {}

    Result<> Read(const fs::path& source);
    Result<> Load(PhotoOutcome& outcome);
    Result<> Examine(PhotoOutcome& outcome, const FileTimes& fileTimes);
    void WarnWhereTheStampDoesNotFit(PhotoOutcome& outcome) const;
    Result<> ClearOldStamp();
    Result<> Stamp(PhotoOutcome& outcome);
    Result<> StampLosslessly(PhotoOutcome& outcome, const StampPlacement& placement);
    Result<> Reencode(PhotoOutcome& outcome, const StampPlacement& placement);
    Result<> Preview(PhotoPreview& preview, int32_t longerSide);
    StampPlacement PlacementFor(const std::u16string& text, int32_t storedWidth,
                                int32_t storedHeight) const;
    Result<> CheckTarget(PhotoOutcome& outcome) const;
    std::optional<FileTimesToSet> TimesFor(const PhotoOutcome& outcome) const;
    Result<> Write(PhotoOutcome& outcome);
    LosslessPaths Paths() const {
        return Settings.NoSplice ? LosslessPaths::TranscodeOnly
                                 : LosslessPaths::SpliceWherePossible;
    }

    const StampSettings Settings;
    const Result<StampGeometry> Geometry;
    const StampFont Font;
    const std::shared_ptr<TemporarySweep> Sweep;
    FileTimes SourceTimes;  // read before the photo is
    std::vector<uint8_t> File;
    FileIdentity Source;  // the file read, as it was read
    const PhotoFormat* Format = nullptr;  // File's, once read
    std::vector<uint8_t> Unstamped;
    DecodedPhoto Photo;
    DecodedPhoto Region;  // the pixels a lossless stamp is drawn on
    DecodedPhoto Grown;   // the photo with a band added under it
    std::vector<std::string> Damage;  // what libjpeg worked around in a lossless stamp's reading
    ExifFields Exif;
    int Orientation = 1;  // how the pixels the format reads stand for viewing (EXIF's 1 to 8)
    size_t HeaderWarnings = 0;
    std::vector<uint8_t> Encoded;
};

Result<> PhotoStamper::State::Read(const fs::path& source) {
    auto read = ReadWholeFile(source, File);
    if (!read) {
        return read.Failure();
    }
    Source = *read;
    Format = &FormatOf(File);
    return {};
}

// Reads the photo and its header: the date, the text and the target, but no pixels yet.
Result<> PhotoStamper::State::Load(PhotoOutcome& outcome) {
    if (!Geometry) {
        return Geometry.Failure();
    }
    SourceTimes = ReadFileTimes(outcome.Source);  // before reading moves the access time
    if (auto read = Read(outcome.Source); !read) {
        return read;
    }
    if (auto examined = Examine(outcome, SourceTimes); !examined) {
        return examined;
    }
    return CheckTarget(outcome);
}

// The photo's header, from the bytes read: its segments, an old stamp, the date and the text.
Result<> PhotoStamper::State::Examine(PhotoOutcome& outcome, const FileTimes& fileTimes) {
    if (auto read = Format->ReadHeader(File, Photo); !read) {
        return read;
    }
    if (auto cleared = ClearOldStamp(); !cleared) {
        return cleared;
    }
    Exif = Format->Exif(Photo);
    Orientation = Format->Orientation(Exif);
    outcome.Warnings.clear();
    AddDamageWarnings(Photo.Warnings, outcome.Warnings);
    HeaderWarnings = Photo.Warnings.size();
    outcome.Date = ResolveCaptureDate(Exif, fileTimes, outcome.Source, Settings);
    if (Photo.SourceWasHdr) {
        outcome.Warnings.push_back({.Kind = WarningKind::FlatColours});
    }
    if (auto standIn = StandInDateWarning(outcome.Date->Source)) {
        outcome.Warnings.push_back(std::move(*standIn));
    }
    const StampDateTime& local = outcome.Date->Local;
    outcome.Text = ComposeStampText(Settings.Template, outcome.Date->Value,
                                    {.PersianDigits = Settings.PersianDigits,
                                     .TwoDigitTime = Settings.TwoDigitTime,
                                     .WithTime = outcome.Date->HasTime,
                                     .MonthNames = Settings.MonthNames},
                                    GregorianDate{local.Year, local.Month, local.Day});
    WarnWhereTheStampDoesNotFit(outcome);
    const bool plain = Settings.Style == StampStyle::Plain || Settings.Style == StampStyle::Shadow;
    if (Settings.StripBelow && plain && !ColorsReadApart(Settings.ColorRgb, Settings.StripColorRgb)) {
        outcome.Warnings.push_back({.Kind = WarningKind::FaintOnStrip});
    }
    return {};
}

// The margins' arithmetic can put the line partly or wholly past the picture's edges: the photo
// is stamped as the settings say, and the user hears of it.
void PhotoStamper::State::WarnWhereTheStampDoesNotFit(PhotoOutcome& outcome) const {
    const auto past = StampOverflow(outcome.Text, PlacementFor(outcome.Text, Photo.Width, Photo.Height), Font);
    if (!past) {
        outcome.Warnings.push_back({.Kind = WarningKind::NothingDrawn});
    } else if (*past > 0) {
        outcome.Warnings.push_back({.Kind = WarningKind::StampOutside, .Pixels = *past});
    }
}

Result<> PhotoStamper::State::CheckTarget(PhotoOutcome& outcome) const {
    // Over a photo of another format, its file is never the one written.
    const bool replaceable =
        Settings.Where == Placement::OverWrite && Format->CanBeReplacedByItsStamp();
    if (!replaceable && SameFile(outcome.Target, outcome.Source)) {
        return Error{.Kind = ErrorKind::WouldReplaceSource, .Path = Utf8Path(outcome.Target)};
    }
    return {};
}

// A photo that carries a stamp record is already stamped. Stamped again on request, it is
// stamped as it was before its first stamp, so that it carries one stamp and can still be
// brought back to its original.
Result<> PhotoStamper::State::ClearOldStamp() {
    const auto found = FindRecord(Photo.Segments);
    if (found && !found->has_value()) {
        return {};
    }
    if (!Settings.Restamp) {
        return Error{.Kind = ErrorKind::AlreadyStamped};
    }
    if (auto cleared = Format->TakeStampOff(File, Unstamped, Paths()); !cleared) {
        return cleared.Failure();
    }
    File.swap(Unstamped);
    return Format->ReadHeader(File, Photo);
}

// On a band, its thickness a multiple of 16 pixels: of the iMCU of any common sampling, so that a
// lossless band is as thick as a decoded one.
StampPlacement PhotoStamper::State::PlacementFor(const std::u16string& text, int32_t storedWidth,
                                                 int32_t storedHeight) const {
    const int orientation =
        Settings.Upright && Orientation >= 2 && Orientation <= 8 ? Orientation : 1;
    const auto [width, height] = ShownSize(orientation, storedWidth, storedHeight);
    const StampPlacement placement{ComputeStampLayout(width, height, *Geometry), orientation,
                                   storedWidth, storedHeight};
    if (!Settings.StripBelow) {
        return placement;
    }
    return WithStrip(placement, text, Font, Settings.StripColorRgb, 16);
}

// In lossless mode, in the photo's own coefficients where they can serve; otherwise, and by
// default, decoded, drawn on and encoded again.
Result<> PhotoStamper::State::Stamp(PhotoOutcome& outcome) {
    const StampPlacement placement = PlacementFor(outcome.Text, Photo.Width, Photo.Height);
    if (Settings.Lossless) {
        auto stamped = StampLosslessly(outcome, placement);
        if (stamped || !CanBeEncodedAgain(stamped.Failure())) {
            return stamped;
        }
        outcome.Warnings.push_back({.Kind = WarningKind::EncodedAgain, .Cause = stamped.Failure()});
    }
    outcome.Method = StampMethod::Reencode;
    return Reencode(outcome, placement);
}

Result<> PhotoStamper::State::StampLosslessly(PhotoOutcome& outcome,
                                              const StampPlacement& placement) {
    auto stamped = Format->StampLosslessly(File, outcome.Text, placement, Font, Paths(), Region,
                                           Encoded, Damage);
    if (!stamped) {
        return stamped.Failure();
    }
    AddDamageWarnings(Damage, outcome.Warnings);
    outcome.Method = MethodOf(*stamped);
    return {};
}

Result<> PhotoStamper::State::Reencode(PhotoOutcome& outcome, const StampPlacement& placement) {
    if (placement.Strip.Side == StoredSide::Bottom && placement.Strip.Thickness > 0) {
        // Room for the band under the rows decoded, so that it is added without a copy.
        Photo.Pixels.Reserve((static_cast<size_t>(Photo.Width) * 3 + 3) / 4 * 4 *
                             static_cast<size_t>(placement.StoredHeight));
    }
    if (auto decoded = Format->Read(File, Photo); !decoded) {
        return decoded;
    }
    // The whole decode repeats the header's warnings; notes added since then stay after them.
    std::vector<Warning> notes(outcome.Warnings.begin() + static_cast<long>(HeaderWarnings),
                               outcome.Warnings.end());
    outcome.Warnings.clear();
    AddDamageWarnings(Photo.Warnings, outcome.Warnings);
    outcome.Warnings.insert(outcome.Warnings.end(), notes.begin(), notes.end());
    if (placement.Strip.Thickness == 0) {
        DrawStamp(Photo, outcome.Text, placement, Font);
        if (auto encoded = EncodeJpeg(Photo, SegmentsToCarry(Photo), Encoded); !encoded) {
            return encoded;
        }
    } else {
        std::vector<JpegSegment> segments = SegmentsToCarry(Photo);
        DecodedPhoto* grown = &Photo;
        if (!GrowInPlace(Photo, placement.Strip)) {
            GrowPhoto(Photo, placement.Strip, Grown);
            grown = &Grown;
        }
        DrawStamp(*grown, outcome.Text, placement, Font);
        SetExifDimensions(segments, static_cast<uint32_t>(grown->Width),
                          static_cast<uint32_t>(grown->Height));
        if (auto encoded = EncodeJpeg(*grown, segments, Encoded); !encoded) {
            return encoded;
        }
    }
    Format->CarryAfterPicture(File, Photo, Encoded);
    return {};
}

// The same steps as a run's, on pixels decoded at a reduced scale: the layout is the full-size
// one, scaled with the pixels, so the stamp stands where it will on the photo.
Result<> PhotoStamper::State::Preview(PhotoPreview& preview, int32_t longerSide) {
    PhotoOutcome& outcome = preview.Outcome;
    if (!Geometry) {
        return Geometry.Failure();
    }
    SourceTimes = ReadFileTimes(outcome.Source);
    if (auto read = Read(outcome.Source); !read) {
        return read;
    }
    if (auto examined = Examine(outcome, SourceTimes); !examined) {
        return examined;
    }
    const int32_t fullWidth = Photo.Width;
    const int32_t fullHeight = Photo.Height;
    if (auto decoded = Format->ReadReduced(File, longerSide, Photo); !decoded) {
        return decoded;
    }
    StampPlacement placement = PlacementFor(outcome.Text, fullWidth, fullHeight);
    placement.ScaleX = static_cast<qreal>(Photo.Width) / fullWidth;
    placement.ScaleY = static_cast<qreal>(Photo.Height) / fullHeight;
    DecodedPhoto* drawn = &Photo;
    if (placement.Strip.Thickness > 0) {  // the band at the reduced scale, to its full end
        StripBand reduced = placement.Strip;
        const bool across = reduced.Side == StoredSide::Right || reduced.Side == StoredSide::Left;
        const qreal scale = across ? placement.ScaleX : placement.ScaleY;
        const int32_t full = across ? placement.StoredWidth : placement.StoredHeight;
        reduced.Thickness = std::max(
            1, static_cast<int32_t>(std::lround(full * scale)) - (across ? Photo.Width : Photo.Height));
        GrowPhoto(Photo, reduced, Grown);
        drawn = &Grown;
    }
    DrawStamp(*drawn, outcome.Text, placement, Font);
    preview.Picture = ShownPicture(*drawn, Orientation, longerSide);
    std::tie(preview.FullWidth, preview.FullHeight) =
        ShownSize(Orientation >= 2 && Orientation <= 8 ? Orientation : 1, placement.StoredWidth,
                  placement.StoredHeight);
    if (const auto box = StampBox(outcome.Text, placement, Font)) {
        preview.StampBox = BoxInShownPicture(*box, placement, Orientation, preview.Picture);
    }
    return {};
}

// The source's times, or the moment the stamp shows; nothing leaves the new file its own. A photo
// taken off its stamp has no date read, and keeps its times for both.
std::optional<FileTimesToSet> PhotoStamper::State::TimesFor(const PhotoOutcome& outcome) const {
    const auto keep = [this]() -> std::optional<FileTimesToSet> {
        if (!SourceTimes.LastAccess || !SourceTimes.LastWrite) {
            return std::nullopt;
        }
        return FileTimesToSet{*SourceTimes.LastAccess, *SourceTimes.LastWrite};
    };
    switch (Settings.OutputFileTimes) {
        case FileTimesChoice::New: return std::nullopt;
        case FileTimesChoice::Keep: return keep();
        case FileTimesChoice::Capture: break;
    }
    if (!outcome.Date) {
        return keep();
    }
    const auto seconds = FromLocalTime(outcome.Date->Local);
    if (!seconds) {
        return std::nullopt;
    }
    const FileMoment moment{*seconds, 0};
    return FileTimesToSet{moment, moment};
}

Result<> PhotoStamper::State::Write(PhotoOutcome& outcome) {
    if (Settings.Where == Placement::InNewPath) {
        if (auto created = CreateNewPathFolders(Settings.OutputFolder, outcome.Target.parent_path());
            !created) {
            return created;
        }
    }
    // An overwrite replaces the photo only while it is still the one that was read.
    const bool replacesSource =
        Settings.Where == Placement::OverWrite && Format->CanBeReplacedByItsStamp();
    const auto written = WriteFileAtomically(
        outcome.Target, Encoded,
        replacesSource ? std::optional<FileIdentity>(Source) : std::nullopt, TimesFor(outcome));
    if (!written) {
        return written.Failure();
    }
    if (!written->TimesSet) {
        outcome.Warnings.push_back({.Kind = WarningKind::TimesNotSet});
    }
    return {};
}

PhotoStamper::PhotoStamper(StampSettings settings, std::shared_ptr<TemporarySweep> sweep)
    : state_(std::make_unique<State>(std::move(settings), std::move(sweep))) {}

PhotoStamper::~PhotoStamper() = default;

PhotoOutcome PhotoStamper::ProcessPhoto(const fs::path& source) {
    return ProcessPhoto(source, StampTarget(source, state_->Settings));
}

PhotoOutcome PhotoStamper::ProcessPhoto(const fs::path& source, const fs::path& target) {
    return RunSteps(source, target, [this](PhotoOutcome& outcome) -> Result<> {
        state_->Sweep->Once(outcome.Target.parent_path());
        if (auto loaded = state_->Load(outcome); !loaded) {
            return loaded;
        }
        if (auto stamped = state_->Stamp(outcome); !stamped) {
            return stamped;
        }
        return state_->Write(outcome);
    });
}

PhotoOutcome PhotoStamper::PlanPhoto(const fs::path& source) {
    return PlanPhoto(source, StampTarget(source, state_->Settings));
}

PhotoOutcome PhotoStamper::PlanPhoto(const fs::path& source, const fs::path& target) {
    return RunSteps(source, target, [this](PhotoOutcome& outcome) -> Result<> {
        if (auto loaded = state_->Load(outcome); !loaded) {
            return loaded;
        }
        if (!state_->Settings.Lossless) {
            outcome.Method = StampMethod::Reencode;
            return {};
        }
        return state_->Stamp(outcome);
    });
}

Result<> PhotoStamper::StampInMemory(std::span<const uint8_t> photo,
                                     std::vector<uint8_t>& stamped) {
    return Guarded([&]() -> Result<> {
        PhotoOutcome outcome;
        state_->File.assign(photo.begin(), photo.end());
        state_->Format = &FormatOf(state_->File);
        if (!state_->Geometry) {
            return state_->Geometry.Failure();
        }
        if (auto examined = state_->Examine(outcome, FileTimes{}); !examined) {
            return examined;
        }
        if (auto done = state_->Stamp(outcome); !done) {
            return done;
        }
        stamped = state_->Encoded;
        return {};
    });
}

Result<PhotoPreview> PhotoStamper::PreviewPhoto(const fs::path& source, int32_t longerSide) {
    PhotoPreview preview;
    preview.Outcome.Source = AbsolutePath(source);
    preview.Outcome.Target = AbsolutePath(StampTarget(source, state_->Settings));
    if (auto done = Guarded([&] { return state_->Preview(preview, longerSide); }); !done) {
        return done.Failure();
    }
    return preview;
}

PhotoOutcome PhotoStamper::UnstampPhoto(const fs::path& source) {
    return UnstampPhoto(source, StampTarget(source, state_->Settings));
}

PhotoOutcome PhotoStamper::UnstampPhoto(const fs::path& source, const fs::path& target) {
    return RunSteps(source, target, [this](PhotoOutcome& outcome) -> Result<> {
        state_->Sweep->Once(outcome.Target.parent_path());
        state_->SourceTimes = ReadFileTimes(outcome.Source);
        if (auto read = state_->Read(outcome.Source); !read) {
            return read;
        }
        auto restored =
            state_->Format->TakeStampOff(state_->File, state_->Encoded, state_->Paths());
        if (!restored) {
            return restored.Failure();
        }
        outcome.Method = MethodOf(*restored);
        if (auto checked = state_->CheckTarget(outcome); !checked) {
            return checked;
        }
        return state_->Write(outcome);
    });
}

PhotoOutcome ProcessPhoto(const fs::path& source, const StampSettings& settings) {
    return PhotoStamper(settings).ProcessPhoto(source);
}

}  // namespace stampora
