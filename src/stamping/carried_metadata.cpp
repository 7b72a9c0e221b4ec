/*
 * Decides which parts of a source JPEG, besides its picture, go into the stamped copy.
 * SegmentsToCarry filters the header segments; CarryDataAfterPicture works later, on finished
 * output bytes, and appends what followed the source's picture. When the source has an MPF index,
 * CarryMpfImages appends the images it lists and corrects the index already in the output, so the
 * carried segments must have been written by then. The walks over the file check lengths against
 * its size, because the numbers come from the file itself.
 */
#include "stamping/carried_metadata.h"

#include "stamping/lossless/stamp_record.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace stampora {

namespace {

bool StartsWith(const std::vector<uint8_t>& data, std::string_view prefix) {
    return data.size() >= prefix.size() &&
           std::memcmp(data.data(), prefix.data(), prefix.size()) == 0;
}

constexpr std::string_view AdobeSignature{"Adobe"};
// The length is given because a view made from the literal alone would end before the NUL, which
// is part of the signature.
constexpr std::string_view IccSignature{"ICC_PROFILE\0", 12};
constexpr std::string_view MpfSignature{"MPF\0", 4};
constexpr uint16_t MpEntryTag = 0xB002;
constexpr size_t MpEntrySize = 16;

// Where the MPF index lies in a JPEG file: from the byte order mark after "MPF\0" to the end of
// its segment, found by walking the segments before the first scan.
struct MpfPlace {
    // The MPF index counts its offsets from this position, not from the start of the file.
    size_t Header = 0;
    size_t Size = 0;
};

std::optional<MpfPlace> FindMpfIndex(std::span<const uint8_t> file) {
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) {
        return std::nullopt;
    }
    size_t pos = 2;
    while (pos + 4 <= file.size() && file[pos] == 0xFF) {
        const uint8_t marker = file[pos + 1];
        if (marker == 0xFF) {
            ++pos;  // fill byte
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) {
            break;
        }
        const size_t length = (size_t{file[pos + 2]} << 8) | file[pos + 3];
        if (length < 2 || pos + 2 + length > file.size()) {
            break;
        }
        const size_t payload = pos + 4;
        // A segment's length includes its own two bytes. The 8 bytes asked for beyond the
        // signature are the index's header, so the shortest segment accepted has length 14 and
        // gives a Size of 14 - 2 - 4 = 8.
        if (marker == 0xE2 && length >= 2 + MpfSignature.size() + 8 &&
            std::memcmp(&file[payload], MpfSignature.data(), MpfSignature.size()) == 0) {
            return MpfPlace{payload + MpfSignature.size(), length - 2 - MpfSignature.size()};
        }
        pos += 2 + length;
    }
    return std::nullopt;
}

// Reads and writes the MPF index's numbers in its own byte order.
class MpfIndex {
  public:
    MpfIndex(uint8_t* header, size_t size) : header_(header), size_(size) {
        bigEndian_ = size >= 8 && header[0] == 'M' && header[1] == 'M';
    }

    // Compares by subtraction, so that a huge offset from the file cannot wrap around in a sum and
    // seem to fit.
    bool Has(size_t offset, size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    // Makes no range check; callers ask Has first. The bytes are taken from the most significant
    // down, so 00 00 00 08 in a big-endian index and 08 00 00 00 in a little-endian one both give
    // 8.
    uint32_t Read(size_t offset, int bytes) const {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int index = bigEndian_ ? i : bytes - 1 - i;
            value = (value << 8) | header_[offset + static_cast<size_t>(index)];
        }
        return value;
    }

    void Write(size_t offset, uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            const int index = bigEndian_ ? 3 - i : i;
            header_[offset + static_cast<size_t>(index)] = static_cast<uint8_t>(value >> (8 * i));
        }
    }

    // Offset and count of the MP entries, each 16 bytes, from the index IFD.
    std::optional<std::pair<size_t, size_t>> Entries() const {
        if (!Has(0, 8)) {
            return std::nullopt;
        }
        const size_t ifd = Read(4, 4);
        if (!Has(ifd, 2)) {
            return std::nullopt;
        }
        const size_t count = Read(ifd, 2);
        for (size_t i = 0; i < count; ++i) {
            // The fields follow a two-byte count and take 12 bytes each: the tag at 0, the number
            // of units at 4, the value or its offset at 8. For the MP entries the units are bytes,
            // so 48 means 48 / 16 = 3 images.
            const size_t field = ifd + 2 + 12 * i;
            if (!Has(field, 12)) {
                return std::nullopt;
            }
            if (Read(field, 2) == MpEntryTag) {
                const size_t entries = Read(field + 8, 4);
                const size_t number = Read(field + 4, 4) / MpEntrySize;
                // The whole table is checked here once, so CarryMpfImages can read and write each
                // entry without asking again.
                if (!Has(entries, number * MpEntrySize)) {
                    return std::nullopt;
                }
                return std::pair{entries, number};
            }
        }
        return std::nullopt;
    }

  private:
    uint8_t* header_;
    size_t size_;
    bool bigEndian_ = false;
};

}  // namespace

std::vector<JpegSegment> SegmentsToCarry(const DecodedPhoto& photo) {
    std::vector<JpegSegment> carried;
    carried.reserve(photo.Segments.size());
    for (const auto& segment : photo.Segments) {
        const bool adobe = segment.Marker == 0xEE && StartsWith(segment.Data, AdobeSignature);
        // The MPF index sits in segments of this marker too, so the signature has to tell a
        // profile from it; the index must stay for CarryMpfImages to rewrite.
        const bool staleProfile =
            photo.SourceWasCmyk && segment.Marker == 0xE2 && StartsWith(segment.Data, IccSignature);
        if (!adobe && !staleProfile && !IsRecordSegment(segment)) {
            carried.push_back(segment);
        }
    }
    return carried;
}

std::optional<size_t> EndOfPicture(std::span<const uint8_t> file) {
    if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) {
        return std::nullopt;
    }
    size_t at = 2;
    while (at + 1 < file.size()) {
        if (file[at] != 0xFF) {
            // Coded data of a scan: skip to its next marker.
            const void* next = std::memchr(&file[at], 0xFF, file.size() - at);
            if (next == nullptr) {
                return std::nullopt;
            }
            at = static_cast<size_t>(static_cast<const uint8_t*>(next) - file.data());
            continue;
        }
        const uint8_t marker = file[at + 1];
        if (marker == 0xD9) {
            return at + 2;
        }
        // These markers have no length field; reading one would jump to a meaningless place.
        const bool standsAlone =
            marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
        if (marker == 0xFF || standsAlone) {
            at += marker == 0xFF ? 1 : 2;  // a fill byte; a stuffed 0xFF or a restart marker
            continue;
        }
        if (at + 4 > file.size()) {
            return std::nullopt;
        }
        const size_t length = (size_t{file[at + 2]} << 8) | file[at + 3];
        if (length < 2) {
            return std::nullopt;
        }
        // Jumping by the length keeps the end marker of a thumbnail embedded in a segment from
        // being taken for the picture's. After a scan's header this lands on its coded data.
        at += 2 + length;
    }
    return std::nullopt;
}

void CarryDataAfterPicture(std::span<const uint8_t> source, std::vector<uint8_t>& output) {
    if (FindMpfIndex(source)) {
        CarryMpfImages(source, output);
        return;
    }
    // A source without an end marker, or with nothing behind it, leaves the output as it was.
    if (const auto end = EndOfPicture(source); end && *end < source.size()) {
        output.insert(output.end(), source.begin() + static_cast<std::ptrdiff_t>(*end),
                      source.end());
    }
}

void CarryMpfImages(std::span<const uint8_t> source, std::vector<uint8_t>& output) {
    const auto sourceIndex = FindMpfIndex(source);
    const auto outputIndex = FindMpfIndex(output);
    if (!sourceIndex || !outputIndex) {
        return;
    }
    // Room for the images up front: appending must not move the index being rewritten.
    output.reserve(output.size() + source.size());
    // The index is read and rewritten only inside its own segment, whatever its offsets say.
    MpfIndex index(output.data() + outputIndex->Header, outputIndex->Size);
    const auto entries = index.Entries();
    if (!entries) {
        return;
    }
    const auto [first, count] = *entries;
    // Taken before anything is appended, since the output grows within the loop.
    const size_t primarySize = output.size();
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = first + i * MpEntrySize;
        // The carried index still holds the source's numbers, so size and offset must be read
        // before the entry is overwritten.
        const size_t size = index.Read(entry + 4, 4);
        const size_t offset = index.Read(entry + 8, 4);
        if (offset == 0) {
            index.Write(entry + 4, static_cast<uint32_t>(primarySize));  // the stamped image
            continue;
        }
        // Offsets count from the source's header on reading and from the output's on writing. With
        // a source header at 100, offset 5000 means byte 5100; appended to an output of 7000 bytes
        // whose header is at 120, the image gets offset 6880.
        const size_t start = sourceIndex->Header + offset;
        // Entries may overlap and so add up to more than the source's size. The capacity test then
        // stops the insert from moving the buffer, which would leave the index with a dangling
        // pointer.
        const bool fits = start <= source.size() && size <= source.size() - start &&
                          size <= output.capacity() - output.size();
        if (!fits) {
            index.Write(entry + 4, 0);  // points outside the source: nothing to carry
            index.Write(entry + 8, 0);
            continue;
        }
        index.Write(entry + 8, static_cast<uint32_t>(output.size() - outputIndex->Header));
        output.insert(output.end(), source.begin() + static_cast<std::ptrdiff_t>(start),
                      source.begin() + static_cast<std::ptrdiff_t>(start + size));
    }
}

}  // namespace stampora
