/*
 * Fills a DecodedPhoto from a HEIF-family file in the shape the rest of stamping expects, and
 * answers the lossless calls with refusals. Read runs ReadHeader first for the flags and metadata,
 * then decodes the pixels into the photo's own buffer. The metadata is turned into JPEG segments
 * at that point, so Exif searches the photo's segments and needs a photo that one of the read
 * methods has filled.
 */
#include "stamping/formats/heif_format.h"

#include "stamping/formats/heif/heif_photo.h"
#include "stamping/formats/heif_metadata.h"
#include "stamping/formats/photo_kinds.h"

namespace stampora {

namespace {

constexpr int App1Marker = 0xE1;

}  // namespace

bool HeifFormat::CanRead(std::span<const uint8_t> file) const {
    // Taking the smaller of 64 and the file's size keeps first() in range: a 10-byte file passes
    // on 10 bytes, which StartsAsHeif rejects as fewer than 16.
    return StartsAsHeif(file.first(std::min<size_t>(file.size(), 64)));
}

Result<> HeifFormat::ReadHeader(std::span<const uint8_t> file, DecodedPhoto& photo) const {
    auto header = ReadHeifHeader(file);
    if (!header) {
        return header.Failure();
    }
    photo.Width = header->Width;
    photo.Height = header->Height;
    photo.Layout = PixelLayout::Rgb;
    photo.SourceWasCmyk = false;
    photo.SourceWasHdr = header->IsHdr;
    photo.Segments =
        HeifMetadataSegments(header->Exif, header->Xmp, header->Icc, header->Width, header->Height);
    // The photo object may have held another picture before, so its old warnings and picture end
    // must not survive into this one.
    photo.Warnings.clear();
    photo.PictureEnd.reset();
    return {};
}

Result<> HeifFormat::Read(std::span<const uint8_t> file, DecodedPhoto& photo) const {
    if (auto header = ReadHeader(file, photo); !header) {
        return header;
    }
    auto pixels = DecodeHeif(file, [&photo](size_t bytes) { return photo.Pixels.Reserve(bytes); });
    if (!pixels) {
        return pixels.Failure();
    }
    // Size and stride are taken from the decoder together, so that all three describe the buffer
    // just filled.
    photo.Width = pixels->Width;
    photo.Height = pixels->Height;
    photo.Stride = pixels->Stride;
    return {};
}

// libheif decodes at full size only.
Result<> HeifFormat::ReadReduced(std::span<const uint8_t> file, int32_t,
                                 DecodedPhoto& photo) const {
    return Read(file, photo);
}

ExifFields HeifFormat::Exif(const DecodedPhoto& photo) const {
    for (const auto& segment : photo.Segments) {
        if (segment.Marker == App1Marker) {
            // XMP travels under the same marker, so a segment counts only if it yields a date. An
            // orientation alone does not end the search, since Orientation below ignores the
            // fields.
            if (auto fields = ReadExifFields(segment.Data);
                fields.DateTimeOriginal || fields.DateTime) {
                return fields;
            }
        }
    }
    return {};
}

// libheif has turned the pixels by the file's own transformations already.
int HeifFormat::Orientation(const ExifFields&) const {
    return 1;
}

void HeifFormat::CarryAfterPicture(std::span<const uint8_t>, const DecodedPhoto&,
                                   std::vector<uint8_t>&) const {}

Result<LosslessPath> HeifFormat::StampLosslessly(std::span<const uint8_t>, const std::u16string&,
                                                 StampPlacement, const StampFont&, LosslessPaths,
                                                 DecodedPhoto&, std::vector<uint8_t>&,
                                                 std::vector<std::string>&) const {
    return Error{.Kind = ErrorKind::Unserved, .Why = UnservedReason::NotJpeg};
}

// A HEIC never carries a stamp of ours: its stamped copies are JPEGs.
Result<LosslessPath> HeifFormat::TakeStampOff(std::span<const uint8_t>, std::vector<uint8_t>&,
                                              LosslessPaths) const {
    return Error{.Kind = ErrorKind::NotStamped};
}

}  // namespace stampora
