#pragma once

#include "stamping/formats/photo_format.h"

namespace stampora {

// HEIC, HEIF and AVIF photos through libheif (heif/): the primary image upright, as every viewer
// shows it, and its EXIF, XMP and colour profile as the segments of the stamped JPEG, the EXIF
// saying Orientation 1 and the size written. They have no JPEG blocks to keep, so the lossless
// stamp does not serve them, and the stamped JPEG never takes a HEIC's own file.
class HeifFormat final : public PhotoFormat {
  public:
    bool CanRead(std::span<const uint8_t> file) const override;
    Result<> ReadHeader(std::span<const uint8_t> file, DecodedPhoto& photo) const override;
    Result<> Read(std::span<const uint8_t> file, DecodedPhoto& photo) const override;
    Result<> ReadReduced(std::span<const uint8_t> file, int32_t longerSide,
                         DecodedPhoto& photo) const override;
    bool CanBeReplacedByItsStamp() const override { return false; }
    ExifFields Exif(const DecodedPhoto& photo) const override;
    int Orientation(const ExifFields& exif) const override;
    void CarryAfterPicture(std::span<const uint8_t> file, const DecodedPhoto& photo,
                           std::vector<uint8_t>& output) const override;
    Result<LosslessPath> StampLosslessly(std::span<const uint8_t> file, const std::u16string& text,
                                         StampPlacement placement, const StampFont& font,
                                         LosslessPaths paths, DecodedPhoto& region,
                                         std::vector<uint8_t>& output,
                                         std::vector<std::string>& damage) const override;
    Result<LosslessPath> TakeStampOff(std::span<const uint8_t> file, std::vector<uint8_t>& output,
                                      LosslessPaths paths) const override;
};

}  // namespace stampora
