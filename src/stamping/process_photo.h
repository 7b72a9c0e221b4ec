#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "stamping/date/capture_date.h"
#include "stamping/output/temporary_files.h"
#include "stamping/result.h"
#include "stamping/stamp_settings.h"

namespace stampora {

// How a stamp went on, or came off: decoded and encoded again, or losslessly by one of the two
// ways (see lossless_stamp.h).
enum class StampMethod { Reencode, Transcode, Splice };

// What became of one photo. A failed photo has its error and nothing written for it.
struct PhotoOutcome {
    std::filesystem::path Source;
    std::filesystem::path Target;
    std::optional<CaptureDate> Date;
    std::u16string Text;
    std::optional<Error> Failure;
    std::vector<Warning> Warnings;
    std::optional<StampMethod> Method;  // also in a plan: how the run would stamp the photo

    bool Succeeded() const { return !Failure.has_value(); }
};

// Stamps photos one at a time with one run's settings, which it reads once. It keeps its buffers
// from photo to photo, so each thread that stamps has its own. Before it writes into a folder, or
// would, it clears the temporary files that earlier, killed runs left there; the stampers of one
// run share that sweep, so each folder is swept once. Drawing needs a QGuiApplication (see
// text_rendering.h).
struct PhotoPreview;

class PhotoStamper {
  public:
    explicit PhotoStamper(StampSettings settings,
                          std::shared_ptr<TemporarySweep> sweep = std::make_shared<TemporarySweep>());
    ~PhotoStamper();
    PhotoStamper(const PhotoStamper&) = delete;
    PhotoStamper& operator=(const PhotoStamper&) = delete;

    // Reads the photo, finds its date, draws the stamp and writes the new JPEG to the target, by
    // default the place the settings choose for it (StampTarget).
    PhotoOutcome ProcessPhoto(const std::filesystem::path& source);
    PhotoOutcome ProcessPhoto(const std::filesystem::path& source,
                              const std::filesystem::path& target);

    // Everything but the writing: the date, the text, the target and, for a lossless stamp,
    // which way it would go on (it is made in memory to know).
    PhotoOutcome PlanPhoto(const std::filesystem::path& source);
    PhotoOutcome PlanPhoto(const std::filesystem::path& source, const std::filesystem::path& target);

    // The photo with its stamp drawn as the run would draw it, decoded at a reduced scale and
    // turned as a viewer shows it, its longer side at most the one given; nothing is written.
    Result<PhotoPreview> PreviewPhoto(const std::filesystem::path& source, int32_t longerSide);

    // Takes a lossless stamp off and writes the photo as it was to the target.
    PhotoOutcome UnstampPhoto(const std::filesystem::path& source);
    PhotoOutcome UnstampPhoto(const std::filesystem::path& source,
                              const std::filesystem::path& target);

    // The one-photo path from bytes in memory to a stamped JPEG in memory, touching no file: for
    // fuzzing. A photo without an EXIF date takes the fallback, with no file times to read.
    Result<> StampInMemory(std::span<const uint8_t> photo, std::vector<uint8_t>& stamped);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// One photo on its own; a batch keeps a PhotoStamper instead.
PhotoOutcome ProcessPhoto(const std::filesystem::path& source, const StampSettings& settings);

}  // namespace stampora
