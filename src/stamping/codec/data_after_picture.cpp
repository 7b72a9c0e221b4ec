#include "stamping/codec/data_after_picture.h"

#include <cstring>
#include <string_view>

#include "stamping/codec/byte_order.h"
#include "stamping/codec/jpeg_markers.h"

namespace stampora {

namespace {

constexpr std::string_view MpfSignature{"MPF\0", 4};
constexpr uint16_t MpEntryTag = 0xB002;
constexpr size_t MpEntrySize = 16;

// Where the MPF index lies in a JPEG file: from the byte order mark after "MPF\0" to the end of
// its segment.
struct MpfPlace {
    size_t Header = 0;
    size_t Size = 0;
};

std::optional<MpfPlace> FindMpfIndex(std::span<const uint8_t> file) {
    for (const MarkerSegment& segment : HeaderSegments(file)) {
        if (segment.Marker == 0xE2 && segment.Length >= MpfSignature.size() + 8 &&
            std::memcmp(&file[segment.Payload], MpfSignature.data(), MpfSignature.size()) == 0) {
            return MpfPlace{segment.Payload + MpfSignature.size(),
                            segment.Length - MpfSignature.size()};
        }
    }
    return std::nullopt;
}

// Reads and writes the MPF index's numbers in its own byte order.
class MpfIndex {
  public:
    MpfIndex(uint8_t* header, size_t size)
        : header_(header),
          size_(size),
          order_(size >= 8 && header[0] == 'M' && header[1] == 'M' ? ByteOrder::BigEndian
                                                                    : ByteOrder::LittleEndian) {}

    bool Has(size_t offset, size_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }

    uint32_t Read(size_t offset, int bytes) const {
        return ReadNumber(std::span(header_, size_), offset, bytes, order_);
    }

    void Write(size_t offset, uint32_t value) {
        WriteNumber(std::span(header_, size_), offset, 4, value, order_);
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
            const size_t field = ifd + 2 + 12 * i;
            if (!Has(field, 12)) {
                return std::nullopt;
            }
            if (Read(field, 2) == MpEntryTag) {
                const size_t entries = Read(field + 8, 4);
                const size_t number = Read(field + 4, 4) / MpEntrySize;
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
    ByteOrder order_;
};

}  // namespace

void CarryDataAfterPicture(std::span<const uint8_t> source, std::optional<size_t> pictureEnd,
                           std::vector<uint8_t>& output) {
    if (FindMpfIndex(source)) {
        CarryMpfImages(source, output);
        return;
    }
    if (const auto end = pictureEnd; end && *end < source.size()) {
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
    const size_t primarySize = output.size();
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = first + i * MpEntrySize;
        const size_t size = index.Read(entry + 4, 4);
        const size_t offset = index.Read(entry + 8, 4);
        if (offset == 0) {
            index.Write(entry + 4, static_cast<uint32_t>(primarySize));  // the stamped image
            continue;
        }
        const size_t start = sourceIndex->Header + offset;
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
