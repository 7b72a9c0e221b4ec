/*
 * Serves JPEG photos by handing each step to the JPEG decoder, the lossless functions or the
 * copying of data after the picture. The choices made here are which EXIF block counts and what a
 * missing orientation means. Exif and CarryAfterPicture work from the Segments and PictureEnd of a
 * photo that a read method has filled before.
 */
#include "stamping/formats/jpeg_format.h"

#include "stamping/codec/data_after_picture.h"
#include "stamping/codec/jpeg_decoder.h"

namespace stampora {

namespace {

constexpr int App1Marker = 0xE1;

}  // namespace

bool JpegFormat::CanRead(std::span<const uint8_t> file) const {
    // The size is tested before the bytes are indexed. Two bytes are enough here, whereas
    // StartsAsJpeg also wants a third, FF.
    return file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8;
}

Result<> JpegFormat::ReadHeader(std::span<const uint8_t> file, DecodedPhoto& photo) const {
    return DecodeJpeg(file, DecodeExtent::HeaderOnly, photo);
}

Result<> JpegFormat::Read(std::span<const uint8_t> file, DecodedPhoto& photo) const {
    return DecodeJpeg(file, DecodeExtent::FullImage, photo);
}

Result<> JpegFormat::ReadReduced(std::span<const uint8_t> file, int32_t longerSide,
                                 DecodedPhoto& photo) const {
    return DecodeJpegReduced(file, longerSide, photo);
}

// The first EXIF block that says anything stamping reads: a photo may carry more than one APP1.
ExifFields JpegFormat::Exif(const DecodedPhoto& photo) const {
    for (const auto& segment : photo.Segments) {
        if (segment.Marker == App1Marker) {
            auto fields = ReadExifFields(segment.Data);
            // An orientation alone is enough to settle on a block, because Orientation below turns
            // the picture by it.
            if (fields.DateTimeOriginal || fields.DateTime || fields.Orientation) {
                return fields;
            }
        }
    }
    return {};
}

// libjpeg gives the pixels as stored; a viewer turns them by the EXIF Orientation.
int JpegFormat::Orientation(const ExifFields& exif) const {
    // A photo without the field counts as 1, pixels left as they stand.
    return exif.Orientation.value_or(1);
}

void JpegFormat::CarryAfterPicture(std::span<const uint8_t> file, const DecodedPhoto& photo,
                                   std::vector<uint8_t>& output) const {
    CarryDataAfterPicture(file, photo.PictureEnd, output);
}

Result<LosslessPath> JpegFormat::StampLosslessly(std::span<const uint8_t> file,
                                                 const std::u16string& text,
                                                 StampPlacement placement, const StampFont& font,
                                                 LosslessPaths paths, DecodedPhoto& region,
                                                 std::vector<uint8_t>& output,
                                                 std::vector<std::string>& damage) const {
    // The namespace must be spelled out: inside the class the bare name finds this member first,
    // and the call would recurse without end.
    return stampora::StampLosslessly(file, text, placement, font, paths, region, output, damage);
}

Result<LosslessPath> JpegFormat::TakeStampOff(std::span<const uint8_t> file,
                                              std::vector<uint8_t>& output,
                                              LosslessPaths paths) const {
    // Qualified for the same reason as in StampLosslessly: the member hides the free function of
    // the same name.
    return stampora::TakeStampOff(file, output, paths);
}

}  // namespace stampora
