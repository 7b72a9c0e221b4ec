/*
 * Copies a stretch of a scan's entropy-coded data, bit for bit, to wherever the writer stands.
 * Carry first brings the source to a whole byte and flushes; a writer with no bits waiting then
 * takes the middle bytes as they are, otherwise CarryShifted moves them over and stuffs them
 * afresh. The bits wanted from the last byte go through Put. pending_ and count_ hold the
 * unfinished byte between these steps.
 */
#include "stamping/codec/scan_bit_writer.h"

#include <algorithm>
#include <cstring>

#include "stamping/codec/scan_bit_reader.h"

namespace stampora {

void ScanBitWriter::Bytes(std::span<const uint8_t> bytes) {
    output_.insert(output_.end(), bytes.begin(), bytes.end());
}

void ScanBitWriter::Carry(std::span<const uint8_t> file, ScanPosition from, ScanPosition to) {
    if (to.Byte < from.Byte || (to.Byte == from.Byte && to.Bit <= from.Bit)) {
        return;
    }
    const uint8_t* data = file.data();
    if (from.Byte == to.Byte) {
        const int count = to.Bit - from.Bit;
        // Bits count from the top of the byte: from 2 to 5 shifts right by 3 and masks with 7,
        // leaving three bits.
        Put((data[from.Byte] >> (8 - to.Bit)) & ((1u << count) - 1), count);
        return;
    }
    size_t at = from.Byte;
    if (from.Bit > 0) {
        const int count = 8 - from.Bit;
        Put(data[at] & ((1u << count) - 1), count);
        // The zero stuffed after 0xFF is stepped over, since Emit adds its own.
        at += data[at] == 0xFF ? 2 : 1;
    }
    Flush();
    // Flush leaves fewer than 8 bits, so zero here means the output ends on a whole byte, as Bytes
    // requires.
    if (count_ == 0) {
        Bytes(file.subspan(at, to.Byte - at));
    } else {
        CarryShifted(data, at, to.Byte);
    }
    if (to.Bit > 0) {
        Put(static_cast<uint32_t>(data[to.Byte] >> (8 - to.Bit)), to.Bit);
    }
}

// Each byte read goes out shifted by the odd bits waiting, and is stuffed again; where neither
// the bytes read nor those written hold 0xFF, four at a time.
void ScanBitWriter::CarryShifted(const uint8_t* data, size_t at, size_t end) {
    constexpr size_t Chunk = 4096;  // its room, made at twice the size, stays in the cache
    const int shift = count_;  // fewer than 8
    while (at < end) {
        const size_t chunkEnd = std::min(end, at + Chunk);
        size_t written = output_.size();
        // Room for a stuffed zero after each byte; `out` is taken only afterwards, as growing may
        // move the data.
        output_.resize(written + 2 * (chunkEnd - at) + 8);
        uint8_t* out = output_.data();
        while (at < chunkEnd) {
            if (chunkEnd - at >= 8) {
                const uint64_t bytes = LoadBigEndian64(data + at);
                if (!HoldsFF(bytes)) {
                    pending_ = (pending_ << 32) | (bytes >> 32);
                    const auto four = static_cast<uint32_t>(pending_ >> shift);
                    if (!HoldsFF(uint64_t{four} << 32)) {  // its low bytes are zeros
                        const uint32_t big = __builtin_bswap32(four);
                        std::memcpy(out + written, &big, 4);
                        written += 4;
                    } else {
                        for (int i = 3; i >= 0; --i) {
                            const auto byte = static_cast<uint8_t>(four >> (8 * i));
                            out[written++] = byte;
                            if (byte == 0xFF) {
                                out[written++] = 0;
                            }
                        }
                    }
                    at += 4;
                    continue;
                }
            }
            const uint8_t next = data[at];
            at += next == 0xFF ? 2 : 1;
            pending_ = (pending_ << 8) | next;
            // With shift 3, waiting bits 101 and next 0xF0, 0xBE goes out and 000 waits: as many
            // bits as before, so count_ stays right.
            const auto byte = static_cast<uint8_t>(pending_ >> shift);
            out[written++] = byte;
            if (byte == 0xFF) {
                out[written++] = 0;
            }
        }
        output_.resize(written);
    }
}

}  // namespace stampora
