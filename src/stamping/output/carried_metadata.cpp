/*
 * Picks the segments of a decoded photo that are copied into its stamped version. SegmentsToCarry
 * tests each one by its marker and by the signature its data starts with, since other programs'
 * data can share a marker.
 */
#include "stamping/output/carried_metadata.h"

#include <cstring>
#include <string_view>

#include "stamping/lossless/stamp_record.h"

namespace stampora {

namespace {

bool StartsWith(const std::vector<uint8_t>& data, std::string_view prefix) {
    return data.size() >= prefix.size() &&
           std::memcmp(data.data(), prefix.data(), prefix.size()) == 0;
}

constexpr std::string_view AdobeSignature{"Adobe"};
// Twelve bytes with the closing zero, which the explicit length keeps in the comparison.
constexpr std::string_view IccSignature{"ICC_PROFILE\0", 12};

}  // namespace

std::vector<JpegSegment> SegmentsToCarry(const DecodedPhoto& photo) {
    std::vector<JpegSegment> carried;
    carried.reserve(photo.Segments.size());
    for (const auto& segment : photo.Segments) {
        const bool adobe = segment.Marker == 0xEE && StartsWith(segment.Data, AdobeSignature);
        const bool staleProfile =
            photo.SourceWasCmyk && segment.Marker == 0xE2 && StartsWith(segment.Data, IccSignature);
        if (!adobe && !staleProfile && !IsRecordSegment(segment)) {
            carried.push_back(segment);
        }
    }
    return carried;
}

}  // namespace stampora
