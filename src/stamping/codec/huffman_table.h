#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace stampora {

// One of a JPEG's Huffman tables, as its DHT segment defines it, ready both to read codes from a
// scan and to write symbols with the same codes.
struct HuffmanTable {
    static constexpr int LookaheadBits = 9;

    // Indexed by the next LookaheadBits bits of the scan: the code's length (high byte) and its
    // symbol (low byte); 0 where the code is longer.
    std::array<uint16_t, 1u << LookaheadBits> Lookahead{};
    // For codes longer than that: the largest code of each length (-1 for none), and the offset
    // from a code of that length to its symbol's place in Symbols.
    std::array<int32_t, 17> MaxCode{};
    std::array<int32_t, 17> SymbolOffset{};
    std::array<uint8_t, 256> Symbols{};
    // For an AC table, to pass over a block's codes without their values, several at one look:
    // indexed by the next RunBits bits, the bits the codes whole in them take with their values
    // (from bit 12), whether the last is the end of the block (bit 11), and how far along the
    // block they move (low six bits); 0 where not even one fits. Made for AC tables only.
    static constexpr int RunBits = 13;
    static constexpr uint16_t RunEnd = 0x800;
    std::vector<uint16_t> Runs;
    // How many codes of each length the DHT gave.
    std::array<uint8_t, 16> Counts{};
    // For writing: each symbol's code and its length, 0 where the table has no code for it.
    std::array<uint16_t, 256> Code{};
    std::array<uint8_t, 256> CodeLength{};
};

// The table from a DHT's sixteen counts of codes of each length and its symbols; nothing when
// they do not make a valid code.
enum class HuffmanClass { Dc, Ac };
std::optional<HuffmanTable> MakeHuffmanTable(std::span<const uint8_t, 16> counts,
                                             std::span<const uint8_t> symbols,
                                             HuffmanClass kind);

}  // namespace stampora
