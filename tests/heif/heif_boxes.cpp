/*
 * Edits a HEIF file held as a byte vector: a walk over the nested boxes finds positions, and
 * numbers are then overwritten or bytes spliced in at those positions. AddPrimaryProperties
 * appends property boxes to ipco and their indices to the primary item's entry in ipma, after
 * MoveLocations has corrected the file offsets in iloc. ClaimSize only overwrites numbers, so
 * nothing moves. Positions are plain offsets taken before any edit, so an insertion makes those
 * behind it stale, and the order of the edits matters. An unexpected layout ends in an exception.
 */
#include "heif/heif_boxes.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace stampora::testing {

namespace {

// Start is the position of the size field, and Size counts the 8 header bytes too. The values are
// a snapshot: they don't follow later insertions into the vector.
struct Box {
    size_t Start = 0;
    size_t Size = 0;
    std::string Type;
    size_t End() const { return Start + Size; }
};

// Big-endian. A width of 0 reads nothing and gives 0, which MoveLocations relies on for absent
// fields; reading past the end throws through at().
uint64_t ReadNumber(const std::vector<uint8_t>& bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = value << 8 | bytes.at(at + i);
    }
    return value;
}

// Fills the field from its last byte back: 0x1234 in two bytes stores 0x34, then 0x12. Higher bits
// that don't fit the width are dropped.
void WriteNumber(std::vector<uint8_t>& bytes, size_t at, size_t width, uint64_t value) {
    for (size_t i = width; i-- > 0;) {
        bytes.at(at + i) = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

// Adds to the size recorded in box, not to the one now in the bytes, so a second call with the
// same box would undo the first. Box.Start must still be right.
void Grow(std::vector<uint8_t>& bytes, const Box& box, size_t added) {
    WriteNumber(bytes, box.Start, 4, box.Size + added);
}

std::vector<Box> Children(const std::vector<uint8_t>& bytes, size_t begin, size_t end) {
    std::vector<Box> boxes;
    while (begin + 8 <= end) {
        const size_t size = ReadNumber(bytes, begin, 4);
        // A size field of 0 (up to the end of the file) or 1 (a 64-bit size follows) is legal in
        // the format but lands here too; 0 would otherwise keep the loop in place forever.
        if (size < 8 || begin + size > end) {
            throw std::runtime_error("a box size heif_boxes does not handle");
        }
        boxes.push_back(
            Box{begin, size, std::string(bytes.begin() + begin + 4, bytes.begin() + begin + 8)});
        begin += size;
    }
    return boxes;
}

// Gives the first box of the type directly inside the range, without descending, and throws when
// there is none, so callers use the result unchecked.
Box Child(const std::vector<uint8_t>& bytes, size_t begin, size_t end, std::string_view type) {
    for (const Box& box : Children(bytes, begin, end)) {
        if (box.Type == type) {
            return box;
        }
    }
    throw std::runtime_error("no '" + std::string(type) + "' box");
}

// The type must be four characters, as the payload starts at byte 8.
std::vector<uint8_t> PropertyBox(std::string_view type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> box(8 + payload.size());
    WriteNumber(box, 0, 4, box.size());
    std::copy(type.begin(), type.end(), box.begin() + 4);
    std::copy(payload.begin(), payload.end(), box.begin() + 8);
    return box;
}

// Adds shift to every file offset of the item locations that points at or after from.
void MoveLocations(std::vector<uint8_t>& bytes, const Box& iloc, size_t from, size_t shift) {
    const int version = bytes.at(iloc.Start + 8);
    size_t at = iloc.Start + 12;
    // Each field width is half a byte: 0x44 means 4-byte offsets and 4-byte lengths.
    const size_t offsetSize = bytes.at(at) >> 4, lengthSize = bytes.at(at) & 15;
    const size_t baseSize = bytes.at(at + 1) >> 4;
    const size_t indexSize = version >= 1 ? bytes.at(at + 1) & 15 : 0;
    at += 2;
    const size_t idSize = version >= 2 ? 4 : 2;
    const uint64_t items = ReadNumber(bytes, at, idSize);
    at += idSize;
    auto move = [&](size_t position, size_t width) {
        const uint64_t offset = ReadNumber(bytes, position, width);
        if (width > 0 && offset >= from) {
            WriteNumber(bytes, position, width, offset + shift);
        }
    };
    for (uint64_t item = 0; item < items; ++item) {
        at += idSize;
        // Only construction method 0 counts offsets from the start of the file; the others count
        // within other data, which keeps its inner positions.
        const int method = version >= 1 ? bytes.at(at + 1) & 15 : 0;
        at += (version >= 1 ? 2 : 0) + 2;
        const size_t base = at;
        // With a base other than zero the extents are relative to it, so moving the base moves
        // them all, and moving both would shift twice. With a base of zero the extents hold the
        // file offsets themselves.
        const bool fromBase = method == 0 && baseSize > 0 && ReadNumber(bytes, base, baseSize) != 0;
        if (fromBase) {
            move(base, baseSize);
        }
        at += baseSize;
        const uint64_t extents = ReadNumber(bytes, at, 2);
        at += 2;
        for (uint64_t extent = 0; extent < extents; ++extent) {
            at += indexSize;
            if (method == 0 && !fromBase) {
                move(at, offsetSize);
            }
            at += offsetSize + lengthSize;
        }
    }
}

}  // namespace

std::vector<uint8_t> RotationProperty(int quarterTurns) {
    // The mask wraps turns into 0 to 3: 5 becomes 1, and -1 becomes 3.
    return PropertyBox("irot", {static_cast<uint8_t>(quarterTurns & 3)});
}

std::vector<uint8_t> MirrorProperty(int axis) {
    return PropertyBox("imir", {static_cast<uint8_t>(axis & 1)});
}

std::vector<uint8_t> NclxProperty(uint16_t transfer) {
    // BT.2020 primaries and matrix, full range, as HDR phones write it.
    return PropertyBox("colr", {'n', 'c', 'l', 'x', 0, 9, static_cast<uint8_t>(transfer >> 8),
                                static_cast<uint8_t>(transfer), 0, 9, 0x80});
}

std::vector<uint8_t> CropProperty(uint32_t width, uint32_t height, int32_t offsetX,
                                  int32_t offsetY) {
    // Four fractions of two 4-byte numbers, each with denominator 1. A negative offset keeps its
    // two's complement bits: -16 is stored as 0xFFFFFFF0.
    std::vector<uint8_t> fractions(32);
    const uint32_t values[] = {
        width, 1, height, 1, static_cast<uint32_t>(offsetX), 1, static_cast<uint32_t>(offsetY), 1};
    for (size_t i = 0; i < 8; ++i) {
        WriteNumber(fractions, i * 4, 4, values[i]);
    }
    return PropertyBox("clap", fractions);
}

std::vector<uint8_t> AddPrimaryProperties(std::vector<uint8_t> file,
                                          const std::vector<std::vector<uint8_t>>& properties) {
    const Box meta = Child(file, 0, file.size(), "meta");
    // The metadata box has 4 bytes of version and flags after its header, so its children start at
    // 12; those of iprp and ipco start at 8.
    const size_t metaBody = meta.Start + 12;
    const Box iloc = Child(file, metaBody, meta.End(), "iloc");
    const Box iprp = Child(file, metaBody, meta.End(), "iprp");
    const Box ipco = Child(file, iprp.Start + 8, iprp.End(), "ipco");
    const Box ipma = Child(file, iprp.Start + 8, iprp.End(), "ipma");
    // The ipma entry is edited before ipco grows, so ipma has to lie behind ipco or the first
    // insertion would move the second one's place.
    if (iloc.Start > ipco.End() || ipma.Start < ipco.End()) {
        throw std::runtime_error("boxes in an order heif_boxes does not handle");
    }
    const Box pitm = Child(file, metaBody, meta.End(), "pitm");
    const uint64_t primary =
        ReadNumber(file, pitm.Start + 12, file.at(pitm.Start + 8) == 0 ? 2 : 4);
    // Associations count properties from 1: with three boxes present, the first new one is number
    // 4.
    const size_t firstIndex = Children(file, ipco.Start + 8, ipco.End()).size() + 1;

    std::vector<uint8_t> boxes;
    for (const auto& property : properties) {
        boxes.insert(boxes.end(), property.begin(), property.end());
    }
    const int ipmaVersion = file.at(ipma.Start + 8);
    const bool wideIndex = (file.at(ipma.Start + 11) & 1) != 0;
    const size_t idSize = ipmaVersion < 1 ? 2 : 4;
    std::vector<uint8_t> associations;
    for (size_t i = 0; i < properties.size(); ++i) {
        const size_t index = firstIndex + i;  // each marked essential, as transformations must be
        if (wideIndex) {
            // The top bit marks the property essential. Index 4 becomes 0x80 0x04 in the wide form
            // and 0x84 in the narrow one, which has seven bits for the index.
            associations.push_back(static_cast<uint8_t>(0x80 | index >> 8));
        }
        associations.push_back(static_cast<uint8_t>((wideIndex ? 0 : 0x80) | (index & 0xFF)));
    }

    // From the back of the file to the front, so that each position is still where it was.
    size_t at = ipma.Start + 16;
    const uint64_t entries = ReadNumber(file, ipma.Start + 12, 4);
    size_t insertAt = 0;
    for (uint64_t entry = 0; entry < entries; ++entry) {
        const uint64_t item = ReadNumber(file, at, idSize);
        const size_t countAt = at + idSize;
        const size_t count = file.at(countAt);
        at = countAt + 1 + count * (wideIndex ? 2 : 1);
        // The count is raised in place, and the new indices will go where this entry ends. Nothing
        // is inserted yet, so the walk goes on over the old layout.
        if (item == primary) {
            file.at(countAt) = static_cast<uint8_t>(count + properties.size());
            insertAt = at;
        }
    }
    // Zero can stand for not found because an entry's end always lies behind the ipma header.
    if (insertAt == 0) {
        throw std::runtime_error("the primary item has no properties");
    }
    // Must come before the insertions, while offsets and ipco.End() describe the same layout. Two
    // 9-byte boxes with narrow indices shift the data by 18 + 2 = 20 bytes.
    MoveLocations(file, iloc, ipco.End(), boxes.size() + associations.size());
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(insertAt), associations.begin(),
                associations.end());
    // Has to precede the insertion into ipco, which moves ipma away from its recorded start.
    Grow(file, ipma, associations.size());
    file.insert(file.begin() + static_cast<std::ptrdiff_t>(ipco.End()), boxes.begin(), boxes.end());
    Grow(file, ipco, boxes.size());
    // Both boxes enclose the two insertions and start ahead of them, so their positions still hold
    // and they grow by the sum.
    Grow(file, iprp, boxes.size() + associations.size());
    Grow(file, meta, boxes.size() + associations.size());
    return file;
}

std::vector<uint8_t> ClaimSize(std::vector<uint8_t> file, uint32_t width, uint32_t height) {
    const Box meta = Child(file, 0, file.size(), "meta");
    const Box iprp = Child(file, meta.Start + 12, meta.End(), "iprp");
    const Box ipco = Child(file, iprp.Start + 8, iprp.End(), "ipco");
    for (const Box& box : Children(file, ipco.Start + 8, ipco.End())) {
        if (box.Type == "ispe") {
            // Width and height follow the 8-byte header and 4 bytes of version and flags. The
            // coded picture keeps its real size.
            WriteNumber(file, box.Start + 12, 4, width);
            WriteNumber(file, box.Start + 16, 4, height);
        }
    }
    return file;
}

}  // namespace stampora::testing
