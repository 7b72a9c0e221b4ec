#include "stamping/codec/huffman_table.h"

#include <algorithm>

namespace stampora {

namespace {

// For each value of the next RunBits bits, the AC codes that lie whole in them, with their value
// bits, one after another: up to the end of a block, a code that is not there, or 63 places.
void MakeRuns(HuffmanTable& table) {
    constexpr int Bits = HuffmanTable::RunBits;
    table.Runs.assign(1u << Bits, 0);
    for (uint32_t index = 0; index < (1u << Bits); ++index) {
        int taken = 0, moved = 0;
        bool end = false;
        while (!end) {
            const int left = Bits - taken;
            const uint32_t next = (index << taken) & ((1u << Bits) - 1);
            const uint16_t entry =
                table.Lookahead[next >> (Bits - HuffmanTable::LookaheadBits)];
            const int length = entry >> 8;
            const int symbol = entry & 0xFF;
            const int run = symbol >> 4;
            const int size = symbol & 15;
            if (entry == 0 || length + size > left || size > 10) {
                break;
            }
            const int move = size > 0 ? run + 1 : run == 15 ? 16 : 0;
            if (moved + move > 63) {
                break;
            }
            taken += length + size;
            moved += move;
            end = size == 0 && run != 15;
        }
        if (taken > 0) {
            table.Runs[index] =
                static_cast<uint16_t>((taken << 12) | (end ? HuffmanTable::RunEnd : 0) | moved);
        }
    }
}

}  // namespace

std::optional<HuffmanTable> MakeHuffmanTable(std::span<const uint8_t, 16> counts,
                                             std::span<const uint8_t> symbols,
                                             HuffmanClass kind) {
    HuffmanTable table;
    std::copy(counts.begin(), counts.end(), table.Counts.begin());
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
            // More codes than the length holds: the table is refused before a code past the
            // lookahead's end is put in it.
            if (code >= (1u << length)) {
                return std::nullopt;
            }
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
    if (kind == HuffmanClass::Ac) {
        MakeRuns(table);
    }
    return table;
}

}  // namespace stampora
