#include "stamping/output/exif_dimensions.h"

#include <cstring>
#include <span>

#include "stamping/codec/byte_order.h"

namespace stampora {

namespace {

constexpr size_t TiffStart = 6;  // after "Exif\0\0"
constexpr uint16_t ExifIfdTag = 0x8769;
constexpr int ShortType = 3;
constexpr int LongType = 4;

struct Tiff {
    std::span<uint8_t> Bytes;
    ByteOrder Order;

    bool Holds(size_t at, size_t size) const {
        return at <= Bytes.size() && size <= Bytes.size() - at;
    }
    uint32_t Read(size_t at, int width) const { return ReadNumber(Bytes, at, width, Order); }
};

// Calls `entry` with each 12-byte entry's offset of the IFD at `ifd`, while it lies whole.
template <typename Entry>
void ForEachEntry(const Tiff& tiff, size_t ifd, Entry entry) {
    if (!tiff.Holds(ifd, 2)) {
        return;
    }
    const uint32_t count = tiff.Read(ifd, 2);
    for (uint32_t i = 0; i < count && tiff.Holds(ifd + 2 + 12 * size_t{i}, 12); ++i) {
        entry(ifd + 2 + 12 * size_t{i});
    }
}

void SetField(const Tiff& tiff, size_t entry, uint32_t value) {
    const uint32_t type = tiff.Read(entry + 2, 2);
    if (tiff.Read(entry + 4, 4) != 1) {
        return;
    }
    if (type == LongType) {
        WriteNumber(tiff.Bytes, entry + 8, 4, value, tiff.Order);
    } else if (type == ShortType && value <= 0xFFFF) {
        WriteNumber(tiff.Bytes, entry + 8, 2, value, tiff.Order);
    }
}

void SetInTiff(const Tiff& tiff, uint32_t width, uint32_t height) {
    size_t exifIfd = 0;
    ForEachEntry(tiff, tiff.Read(4, 4), [&](size_t entry) {
        switch (tiff.Read(entry, 2)) {
            case 0x0100: SetField(tiff, entry, width); break;
            case 0x0101: SetField(tiff, entry, height); break;
            case ExifIfdTag: exifIfd = tiff.Read(entry + 8, 4); break;
            default: break;
        }
    });
    if (exifIfd == 0) {
        return;
    }
    ForEachEntry(tiff, exifIfd, [&](size_t entry) {
        switch (tiff.Read(entry, 2)) {
            case 0xA002: SetField(tiff, entry, width); break;
            case 0xA003: SetField(tiff, entry, height); break;
            default: break;
        }
    });
}

}  // namespace

void SetExifDimensions(std::vector<JpegSegment>& segments, uint32_t width, uint32_t height) {
    for (auto& segment : segments) {
        auto& data = segment.Data;
        if (segment.Marker != 0xE1 || data.size() < TiffStart + 8 ||
            std::memcmp(data.data(), "Exif\0\0", TiffStart) != 0) {
            continue;
        }
        const std::span<uint8_t> bytes = std::span(data).subspan(TiffStart);
        if (bytes[0] == 'I' && bytes[1] == 'I') {
            SetInTiff({bytes, ByteOrder::LittleEndian}, width, height);
        } else if (bytes[0] == 'M' && bytes[1] == 'M') {
            SetInTiff({bytes, ByteOrder::BigEndian}, width, height);
        }
        return;  // the first EXIF segment is the photo's
    }
}

}  // namespace stampora
