/*
 * Reads and writes numbers byte by byte in the caller's byte order; Place turns each byte's
 * significance into its position.
 */
#include "stamping/codec/byte_order.h"

namespace stampora {

namespace {

// Where the byte of the given significance (0 the most significant) stands.
size_t Place(size_t at, int width, int significance, ByteOrder order) {
    // At 10 with width 2, significance 0 stands at 10 in big-endian and 11 in little-endian.
    const int offset = order == ByteOrder::BigEndian ? significance : width - 1 - significance;
    return at + static_cast<size_t>(offset);
}

}  // namespace

uint32_t ReadNumber(std::span<const uint8_t> bytes, size_t at, int width, ByteOrder order) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) {
        value = (value << 8) | bytes[Place(at, width, i, order)];
    }
    return value;
}

void WriteNumber(std::span<uint8_t> bytes, size_t at, int width, uint32_t value,
                 ByteOrder order) {
    for (int i = 0; i < width; ++i) {
        // Bits of `value` above `width` bytes are dropped.
        bytes[Place(at, width, i, order)] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    }
}

void AppendNumber(std::vector<uint8_t>& bytes, int width, uint32_t value) {
    bytes.resize(bytes.size() + static_cast<size_t>(width));
    // Resized first, so the number fills the new bytes at the end.
    WriteNumber(bytes, bytes.size() - static_cast<size_t>(width), width, value);
}

}  // namespace stampora
