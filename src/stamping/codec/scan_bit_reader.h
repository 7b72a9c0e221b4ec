#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "stamping/codec/baseline_scan.h"
#include "stamping/codec/huffman_table.h"

namespace stampora {

// Whether any of the eight bytes is 0xFF.
inline bool HoldsFF(uint64_t bytes) {
    const uint64_t inverted = ~bytes;
    return ((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) != 0;
}

inline uint64_t LoadBigEndian64(const uint8_t* bytes) {
    uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return __builtin_bswap64(value);
}

// Reads the bits of one stretch of a scan's entropy-coded data (between restart markers, or the
// whole scan), its stuffed zeros taken out. Past the stretch's end it reads zeros, and says so.
class ScanBitReader {
  public:
    // From the start of the byte at `from` up to `end`; the stretch holds no marker.
    ScanBitReader(std::span<const uint8_t> file, size_t from, size_t end)
        : data_(file.data()), start_(from), next_(from), end_(end) {}

    // The next Huffman code's symbol, or -1 when the bits are no code of the table.
    int Symbol(const HuffmanTable& table) {
        if (bits_ < 32) {
            Refill();
        }
        const uint16_t entry = table.Lookahead[buffer_ >> (64 - HuffmanTable::LookaheadBits)];
        if (entry != 0) {
            Skip(entry >> 8);
            return entry & 0xFF;
        }
        return LongSymbol(table);
    }

    // The next `count` bits (at most 16, after a Symbol), as a number.
    uint32_t Bits(int count) {
        if (count == 0) {
            return 0;
        }
        const auto value = static_cast<uint32_t>(buffer_ >> (64 - count));
        Skip(count);
        return value;
    }

    // The next RunBits bits, at least 32 of them held.
    uint32_t PeekRun() {
        if (bits_ < 32) {
            Refill();
        }
        return static_cast<uint32_t>(buffer_ >> (64 - HuffmanTable::RunBits));
    }

    void Skip(int count) {
        buffer_ <<= count;
        bits_ -= count;
    }

    // Whether more bits were taken than the stretch holds.
    bool Overran() const { return bits_ < padding_; }

    // Whether the bits the stretch holds past those taken are fewer than `most`, and all ones,
    // as the padding of a stretch's last byte is.
    bool OnlyPaddingLeft(int most) const {
        const int held = bits_ - padding_;
        if (held < 0) {
            return false;
        }
        uint64_t left = static_cast<uint64_t>(held);
        bool ones = held == 0 || (~buffer_ >> (64 - held)) == 0;
        for (size_t at = next_; at < end_ && left < static_cast<uint64_t>(most); ++at) {
            left += 8;
            ones = ones && data_[at] == 0xFF;
            if (data_[at] == 0xFF) {
                ++at;
            }
        }
        return left < static_cast<uint64_t>(most) && ones;
    }

    // Where the next bit to be taken stands; the reader must not have overrun.
    ScanPosition Position() const {
        const int held = bits_ - padding_;
        size_t at = next_;
        for (int back = (held + 7) / 8; back > 0; --back) {
            --at;
            if (data_[at] == 0 && at > start_ && data_[at - 1] == 0xFF) {
                --at;
            }
        }
        return {at, (8 - held % 8) % 8};
    }

  private:
    // Tops the buffer up to at least 57 bits: eight bytes at once where none of them is 0xFF.
    void Refill() {
        while (bits_ <= 56) {
            if (end_ - next_ >= 8) {
                const uint64_t bytes = LoadBigEndian64(data_ + next_);
                if (!HoldsFF(bytes)) {
                    const int taken = (64 - bits_) / 8;
                    const int filled = bits_ + 8 * taken;
                    uint64_t added = bytes >> bits_;
                    if (filled < 64) {
                        added &= ~(~uint64_t{0} >> filled);
                    }
                    buffer_ |= added;
                    bits_ = filled;
                    next_ += static_cast<size_t>(taken);
                    return;
                }
            }
            uint64_t byte = 0;
            if (next_ < end_) {
                byte = data_[next_];
                next_ += byte == 0xFF ? 2 : 1;
            } else {
                padding_ += 8;
            }
            buffer_ |= byte << (56 - bits_);
            bits_ += 8;
        }
    }

    int LongSymbol(const HuffmanTable& table) {
        for (int length = HuffmanTable::LookaheadBits + 1; length <= 16; ++length) {
            const auto code = static_cast<int32_t>(buffer_ >> (64 - length));
            if (code <= table.MaxCode[static_cast<size_t>(length)]) {
                const int32_t index = code + table.SymbolOffset[static_cast<size_t>(length)];
                if (index < 0 || index > 255) {
                    return -1;
                }
                Skip(length);
                return table.Symbols[static_cast<size_t>(index)];
            }
        }
        return -1;
    }

    const uint8_t* data_;
    size_t start_;
    size_t next_;
    size_t end_;
    uint64_t buffer_ = 0;  // the bits not yet taken, from the highest
    int bits_ = 0;
    int padding_ = 0;  // zeros read past the end, at the buffer's low end
};

}  // namespace stampora
