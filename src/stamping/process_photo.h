#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "stamping/capture_date.h"
#include "stamping/decoded_photo.h"
#include "stamping/jpeg_decoder.h"
#include "stamping/stamp_font.h"
#include "stamping/stamp_settings.h"

namespace stampora {

// What became of one photo. A failed photo has a reason and nothing written for it.
struct PhotoOutcome {
    std::filesystem::path Source;
    std::filesystem::path Target;
    std::optional<CaptureDate> Date;
    std::u16string Text;
    std::optional<std::string> FailureReason;
    std::vector<std::string> Warnings;

    bool Succeeded() const { return !FailureReason.has_value(); }
};

// Stamps photos one at a time with one run's settings. It keeps its buffers from photo to photo,
// so each thread that stamps has its own.
class PhotoStamper {
  public:
    explicit PhotoStamper(StampSettings settings);

    // Reads the photo, finds its date, draws the stamp and writes the new JPEG in the chosen place.
    PhotoOutcome ProcessPhoto(const std::filesystem::path& source);

    // Everything but the drawing and the writing: the date, the text and the target.
    PhotoOutcome PlanPhoto(const std::filesystem::path& source);

  private:
    std::optional<std::string> Load(PhotoOutcome& outcome, DecodeExtent extent);
    std::optional<std::string> DrawAndEncode(PhotoOutcome& outcome);
    std::optional<std::string> Write(const PhotoOutcome& outcome);

    StampSettings settings_;
    StampFont font_;
    std::vector<uint8_t> file_;
    DecodedPhoto photo_;
    std::vector<uint8_t> encoded_;
};

// One photo on its own; a batch keeps a PhotoStamper instead.
PhotoOutcome ProcessPhoto(const std::filesystem::path& source, const StampSettings& settings);

}  // namespace stampora
