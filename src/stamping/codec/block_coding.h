#pragma once

#include <array>
#include <cstdint>

#include "stamping/codec/huffman_table.h"
#include "stamping/codec/scan_bit_reader.h"
#include "stamping/codec/scan_bit_writer.h"

namespace stampora {

// The natural (row by row) index of each of a block's coefficients in the order a scan codes them.
inline constexpr std::array<uint8_t, 64> ZigzagToNatural{
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The largest values 8-bit samples give, as the coefficient layer also holds them.
inline constexpr int MaxDcValue = 1023, MinDcValue = -1024, MaxAcMagnitude = 1023;

// One block's codes, read: into `block` its 64 coefficients in natural order (the DC value
// whole), or, without Keep, only past them; the component's DC predictor moves on. False where
// the bits are no block an 8-bit baseline JPEG can hold.
template <bool Keep>
inline bool ReadBlock(ScanBitReader& reader, const HuffmanTable& dc, const HuffmanTable& ac,
                      int& predictor, int16_t* block) {
    const auto extend = [](uint32_t bits, int size) {
        const auto value = static_cast<int>(bits);
        return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
    };
    const int dcSize = reader.Symbol(dc);
    if (dcSize < 0 || dcSize > 11) {
        return false;
    }
    if (dcSize > 0) {
        predictor += extend(reader.Bits(dcSize), dcSize);
        if (predictor < MinDcValue || predictor > MaxDcValue) {
            return false;
        }
    }
    if constexpr (Keep) {
        *block = static_cast<int16_t>(predictor);
    }
    for (int k = 1; k < 64; ++k) {
        if constexpr (!Keep) {
            // Passing over: several codes and their values at one look where they fit and stay
            // within the block (the end of a block read where the block has room left for it).
            const uint16_t codes = ac.Runs[reader.PeekRun()];
            const int moved = codes & 63;
            if (codes != 0 && ((codes & HuffmanTable::RunEnd) ? k + moved < 64 : k + moved <= 64)) {
                reader.Skip(codes >> 12);
                if (codes & HuffmanTable::RunEnd) {
                    break;
                }
                k += moved - 1;
                continue;
            }
        }
        const int symbol = reader.Symbol(ac);
        if (symbol < 0) {
            return false;
        }
        const int run = symbol >> 4;
        const int size = symbol & 15;
        if (size == 0) {
            if (run != 15) {
                break;
            }
            k += 15;
            continue;
        }
        k += run;
        if (k > 63 || size > 10) {
            return false;
        }
        const int value = extend(reader.Bits(size), size);
        if constexpr (Keep) {
            block[ZigzagToNatural[static_cast<size_t>(k)]] = static_cast<int16_t>(value);
        }
    }
    return true;
}

// One block's codes, written with the given tables; false where a table has no code for a
// symbol the block needs, or a value is past what an 8-bit JPEG can code.
bool WriteBlock(ScanBitWriter& writer, const HuffmanTable& dc, const HuffmanTable& ac,
                int& predictor, const int16_t* block);

}  // namespace stampora
