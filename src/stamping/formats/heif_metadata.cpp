#include "stamping/formats/heif_metadata.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <string_view>

namespace stampora {

namespace {

constexpr int App1Marker = 0xE1;
constexpr int App2Marker = 0xE2;
// A segment's length field counts itself: 65535 - 2 bytes of data at most.
constexpr size_t SegmentRoom = 65533;
constexpr std::string_view ExifHeader{"Exif\0\0", 6};
constexpr std::string_view XmpHeader{"http://ns.adobe.com/xap/1.0/\0", 29};
constexpr std::string_view IccHeader{"ICC_PROFILE\0", 12};

JpegSegment Segment(int marker, std::string_view header, std::span<const uint8_t> data) {
    JpegSegment segment{.Marker = marker};
    segment.Data.assign(header.begin(), header.end());
    segment.Data.insert(segment.Data.end(), data.begin(), data.end());
    return segment;
}

// The EXIF as it was, but for the orientation and the size, changed in place where Exiv2 can
// (so that maker notes and offsets stay as the camera wrote them), else written anew. A block
// Exiv2 cannot read is carried as it was.
std::vector<uint8_t> UprightExif(std::span<const uint8_t> tiff, int32_t width, int32_t height) {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    try {
        Exiv2::ExifData exif;
        const auto size = static_cast<uint32_t>(tiff.size());
        const Exiv2::ByteOrder order = Exiv2::ExifParser::decode(exif, tiff.data(), size);
        exif["Exif.Image.Orientation"] = uint16_t{1};
        if (exif.findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension")) != exif.end()) {
            exif["Exif.Photo.PixelXDimension"] = static_cast<uint32_t>(width);
            exif["Exif.Photo.PixelYDimension"] = static_cast<uint32_t>(height);
        }
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, tiff.data(), size, order, exif);
        if (!blob.empty()) {
            return {blob.begin(), blob.end()};
        }
    } catch (const std::exception&) {
    }
    return {tiff.begin(), tiff.end()};
}

}  // namespace

std::vector<JpegSegment> HeifMetadataSegments(std::span<const uint8_t> exifTiff,
                                              std::span<const uint8_t> xmp,
                                              std::span<const uint8_t> icc, int32_t width,
                                              int32_t height) {
    std::vector<JpegSegment> segments;
    if (!exifTiff.empty()) {
        const auto exif = UprightExif(exifTiff, width, height);
        if (exif.size() + ExifHeader.size() <= SegmentRoom) {
            segments.push_back(Segment(App1Marker, ExifHeader, exif));
        }
    }
    if (!xmp.empty() && xmp.size() + XmpHeader.size() <= SegmentRoom) {
        segments.push_back(Segment(App1Marker, XmpHeader, xmp));
    }
    // The profile in numbered chunks: "ICC_PROFILE\0", its number from 1, how many there are.
    constexpr size_t ChunkRoom = SegmentRoom - IccHeader.size() - 2;
    const size_t chunks = (icc.size() + ChunkRoom - 1) / ChunkRoom;
    for (size_t i = 0; i < chunks && chunks < 256; ++i) {
        const auto chunk = icc.subspan(i * ChunkRoom, std::min(ChunkRoom, icc.size() - i * ChunkRoom));
        JpegSegment segment = Segment(App2Marker, IccHeader, {});
        segment.Data.push_back(static_cast<uint8_t>(i + 1));
        segment.Data.push_back(static_cast<uint8_t>(chunks));
        segment.Data.insert(segment.Data.end(), chunk.begin(), chunk.end());
        segments.push_back(std::move(segment));
    }
    return segments;
}

}  // namespace stampora
