#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "stamping/codec/huffman_table.h"

namespace stampora {

// A Huffman table given codes for symbols it lacks, where its code space has room for them:
// every code it had stays as it was, so that a scan coded with it reads the same with the wider
// table. The new codes are longer than any it had; the code of all ones stays unused.
struct WidenedTable {
    HuffmanTable Table;
    // As a DHT segment defines it: the number of codes of each length and the symbols in the
    // order of their codes.
    std::array<uint8_t, 16> Counts{};
    std::vector<uint8_t> Symbols;
};

// The table with the symbols of `wanted` it lacks, in that order, as many as its room holds;
// nothing where it lacks none of them or has room for none.
std::optional<WidenedTable> WidenTable(const HuffmanTable& table, HuffmanClass kind,
                                       std::span<const uint8_t> wanted);

// Whether the wider table gives every symbol the narrower one codes the same code.
bool KeepsEveryCode(const HuffmanTable& wider, const HuffmanTable& narrower);

// What a table of each class may lack that a stamp's blocks use, the most needed first: for DC,
// every difference's size, the widest first; for AC, the end of block and the run of sixteen
// zeros, then every run and size, the shorter the run and the smaller the value the sooner, as
// blocks use them most.
std::span<const uint8_t> SymbolsWorthWidening(HuffmanClass kind);

}  // namespace stampora
