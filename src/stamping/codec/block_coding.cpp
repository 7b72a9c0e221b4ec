/*
 * Writes one block of 64 coefficients as the Huffman-coded bits of a sequential scan. WriteBlock
 * codes the DC value as its difference from the predictor, then the others in zigzag order as zero
 * runs and sizes. A false return can leave bits already written and the predictor already moved.
 */
#include "stamping/codec/block_coding.h"

#include <bit>
#include <cstdlib>

namespace stampora {

namespace {

// How many bits a value's magnitude takes, and those bits as a scan codes them.
int SizeOf(int value) {
    return value == 0 ? 0 : std::bit_width(static_cast<unsigned>(std::abs(value)));
}

uint32_t ValueBits(int value, int size) {
    // A negative value is stored less one, so its top bit is 0: at size 3, 5 gives 101 and -5
    // gives 010.
    return static_cast<uint32_t>(value < 0 ? value - 1 : value) & ((1u << size) - 1);
}

bool PutSymbol(ScanBitWriter& writer, const HuffmanTable& table, int symbol) {
    const uint8_t length = table.CodeLength[static_cast<size_t>(symbol)];
    if (length == 0) {
        return false;
    }
    writer.Put(table.Code[static_cast<size_t>(symbol)], length);
    return true;
}

}  // namespace

bool WriteBlock(ScanBitWriter& writer, const HuffmanTable& dc, const HuffmanTable& ac,
                int& predictor, const int16_t* block) {
    if (block[0] < MinDcValue || block[0] > MaxDcValue) {
        return false;
    }
    const int difference = block[0] - predictor;
    predictor = block[0];
    const int dcSize = SizeOf(difference);
    if (!PutSymbol(writer, dc, dcSize)) {
        return false;
    }
    if (dcSize > 0) {
        writer.Put(ValueBits(difference, dcSize), dcSize);
    }
    int run = 0;
    for (size_t k = 1; k < 64; ++k) {
        const int value = block[ZigzagToNatural[k]];
        if (value == 0) {
            ++run;
            continue;
        }
        if (std::abs(value) > MaxAcMagnitude) {
            return false;
        }
        // A symbol has room for a run of 15 at most; 0xF0 stands for 16 zeros. A run of 35 takes
        // two of them and leaves 3 for the value's own symbol.
        for (; run > 15; run -= 16) {
            if (!PutSymbol(writer, ac, 0xF0)) {
                return false;
            }
        }
        const int size = SizeOf(value);
        if (!PutSymbol(writer, ac, (run << 4) | size)) {
            return false;
        }
        writer.Put(ValueBits(value, size), size);
        run = 0;
    }
    // Zeros at the end are covered by one end-of-block symbol, which is left out when the last
    // coefficient is not zero.
    return run == 0 || PutSymbol(writer, ac, 0x00);
}

}  // namespace stampora
