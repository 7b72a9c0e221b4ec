/*
 * Pulls two date texts and the orientation out of an APP1 payload by letting Exiv2 decode what
 * follows the six-byte header. Each tag is then looked up by itself, so a missing one leaves just
 * its own field empty, while a wrong header or a decoding error leaves all of them empty.
 */
#include "stamping/date/exif_fields.h"

#include <exiv2/exiv2.hpp>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

namespace stampora {

namespace {

constexpr uint16_t DateTimeOriginalTag = 0x9003;
constexpr uint16_t DateTimeTag = 0x0132;
constexpr uint16_t OrientationTag = 0x0112;
// The length is given because a string_view built from the literal alone would stop at the first
// NUL.
constexpr std::string_view ExifHeader{"Exif\0\0", 6};

// A damaged EXIF block is treated as absent; Exiv2's own complaints would only be noise.
void MuteExiv2Log() {
    // The log level is one setting for the whole process, so it is set once, even when several
    // threads read photos.
    static std::once_flag once;
    std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

// The first IFD0 or EXIF IFD entry with the tag; thumbnail and maker-note entries do not count.
const Exiv2::Exifdatum* FindFirst(const Exiv2::ExifData& exif, uint16_t tag) {
    const auto found = std::find_if(exif.begin(), exif.end(), [tag](const Exiv2::Exifdatum& d) {
        if (d.tag() != tag) {
            return false;
        }
        const std::string group = d.groupName();
        return group == "Image" || group == "Photo";
    });
    // The pointer leads into `exif` and is good only while that object lives unchanged.
    return found == exif.end() ? nullptr : &*found;
}

std::string TextUpToNul(const Exiv2::Exifdatum& datum) {
    std::vector<Exiv2::byte> bytes(datum.size());
    if (!bytes.empty()) {
        datum.copy(bytes.data(), Exiv2::littleEndian);
    }
    // Without a NUL, find gives the end and the whole value is kept.
    const auto nul = std::find(bytes.begin(), bytes.end(), Exiv2::byte{0});
    return std::string(bytes.begin(), nul);
}

}  // namespace

ExifFields ReadExifFields(std::span<const uint8_t> app1Payload) {
    ExifFields fields;
    if (app1Payload.size() <= ExifHeader.size() ||
        std::memcmp(app1Payload.data(), ExifHeader.data(), ExifHeader.size()) != 0) {
        return fields;
    }
    MuteExiv2Log();
    Exiv2::ExifData exif;
    try {
        Exiv2::ExifParser::decode(exif, app1Payload.data() + ExifHeader.size(),
                                  static_cast<uint32_t>(app1Payload.size() - ExifHeader.size()));
    } catch (const std::exception&) {
        return fields;
    }
    if (const auto* original = FindFirst(exif, DateTimeOriginalTag)) {
        fields.DateTimeOriginal = TextUpToNul(*original);
    }
    if (const auto* dateTime = FindFirst(exif, DateTimeTag)) {
        fields.DateTime = TextUpToNul(*dateTime);
    }
    // The count is checked first, as an entry without values has no element 0 to read.
    if (const auto* orientation = FindFirst(exif, OrientationTag);
        orientation != nullptr && orientation->count() > 0) {
        fields.Orientation = static_cast<int>(orientation->toLong(0));
    }
    return fields;
}

}  // namespace stampora
