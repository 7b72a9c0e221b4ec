#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "stamping/codec/baseline_scan.h"

namespace stampora {

// Writes entropy-coded data at the end of a file being made, stuffing a zero after each 0xFF.
class ScanBitWriter {
  public:
    explicit ScanBitWriter(std::vector<uint8_t>& output) : output_(output) {}

    // The low `count` bits of `bits` (at most 32).
    void Put(uint32_t bits, int count) {
        pending_ = (pending_ << count) | bits;
        count_ += count;
        if (count_ >= 32) {
            Flush();
        }
    }

    // Ones up to the next whole byte, as a stretch of data ends.
    void PadToByte() {
        if (count_ % 8 != 0) {
            const int ones = 8 - count_ % 8;
            Put((1u << ones) - 1, ones);
        }
        Flush();
    }

    // Bytes as they stand in a file (data already stuffed, markers); only on a whole byte.
    void Bytes(std::span<const uint8_t> bytes);

    // The scan's data from one position up to another, bit for bit, at this writer's bit
    // position: copied as it stands where both are on a whole byte, shifted and stuffed again
    // where not.
    void Carry(std::span<const uint8_t> file, ScanPosition from, ScanPosition to);

  private:
    void CarryShifted(const uint8_t* data, size_t at, size_t end);

    void Flush() {
        while (count_ >= 8) {
            count_ -= 8;
            Emit(static_cast<uint8_t>(pending_ >> count_));
        }
    }

    void Emit(uint8_t byte) {
        output_.push_back(byte);
        if (byte == 0xFF) {
            output_.push_back(0);
        }
    }

    std::vector<uint8_t>& output_;
    uint64_t pending_ = 0;  // the low count_ bits wait for a whole byte
    int count_ = 0;
};

}  // namespace stampora
