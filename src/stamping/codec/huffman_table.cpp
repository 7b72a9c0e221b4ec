#include "stamping/codec/huffman_table.h"

namespace stampora {

std::optional<HuffmanTable> MakeHuffmanTable(std::span<const uint8_t, 16> counts,
                                             std::span<const uint8_t> symbols) {
    HuffmanTable table;
    size_t total = 0;
    for (const uint8_t count : counts) {
        total += count;
    }
    if (total == 0 || total > 256 || symbols.size() < total) {
        return std::nullopt;
    }
    // Codes are given out in order of length, each one more than the last; a length's first code
    // is the last one's next, doubled.
    uint32_t code = 0;
    size_t index = 0;
    table.MaxCode.fill(-1);
    for (int length = 1; length <= 16; ++length) {
        const int count = counts[static_cast<size_t>(length - 1)];
        table.SymbolOffset[static_cast<size_t>(length)] =
            static_cast<int32_t>(index) - static_cast<int32_t>(code);
        for (int i = 0; i < count; ++i, ++index, ++code) {
            const uint8_t symbol = symbols[index];
            table.Symbols[index] = symbol;
            if (table.CodeLength[symbol] == 0) {
                table.Code[symbol] = static_cast<uint16_t>(code);
                table.CodeLength[symbol] = static_cast<uint8_t>(length);
            }
            if (length <= HuffmanTable::LookaheadBits) {
                const int spare = HuffmanTable::LookaheadBits - length;
                for (uint32_t fill = 0; fill < (1u << spare); ++fill) {
                    table.Lookahead[(code << spare) | fill] =
                        static_cast<uint16_t>((length << 8) | symbol);
                }
                const int run = symbol >> 4;
                const int size = symbol & 15;
                const int taken = length + size;
                if (taken <= HuffmanTable::LookaheadBits && size <= 10) {
                    const int effect = size > 0    ? run + 1
                                       : run == 15 ? HuffmanTable::SkipZeros
                                                   : HuffmanTable::SkipEnd;
                    // Whatever the value's bits after the code, the effect is the same.
                    for (uint32_t fill = 0; fill < (1u << spare); ++fill) {
                        table.Skip[(code << spare) | fill] =
                            static_cast<uint16_t>((taken << 8) | effect);
                    }
                }
            }
        }
        if (count > 0) {
            table.MaxCode[static_cast<size_t>(length)] = static_cast<int32_t>(code) - 1;
        }
        // More codes than the length holds, or a code of all ones, which no table may give.
        if (code >= (1u << length)) {
            return std::nullopt;
        }
        code <<= 1;
    }
    return table;
}

}  // namespace stampora
