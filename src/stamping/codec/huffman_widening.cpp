#include "stamping/codec/huffman_widening.h"

#include <algorithm>
#include <tuple>

namespace stampora {

std::optional<WidenedTable> WidenTable(const HuffmanTable& table, HuffmanClass kind,
                                       std::span<const uint8_t> wanted) {
    // The table's symbols in the order of their codes: by length, then code.
    std::vector<std::tuple<int, int, uint8_t>> codes;
    for (int symbol = 0; symbol < 256; ++symbol) {
        if (table.CodeLength[static_cast<size_t>(symbol)] != 0) {
            codes.emplace_back(table.CodeLength[static_cast<size_t>(symbol)],
                               table.Code[static_cast<size_t>(symbol)],
                               static_cast<uint8_t>(symbol));
        }
    }
    std::sort(codes.begin(), codes.end());
    // A symbol given two codes leaves a code whose place a new symbol would take: not widened.
    size_t given = 0;
    for (const uint8_t count : table.Counts) {
        given += count;
    }
    if (given != codes.size()) {
        return std::nullopt;
    }
    WidenedTable widened;
    // The code space in units of a 16-bit code; a code of length n takes 2^(16 - n) of them.
    constexpr uint32_t Space = 1u << 16;
    uint32_t used = 0;
    int longest = 1;
    for (const auto& [length, code, symbol] : codes) {
        ++widened.Counts[static_cast<size_t>(length - 1)];
        widened.Symbols.push_back(symbol);
        used += Space >> length;
        longest = length;
    }
    // A new code goes after every code of its length and before none: at the longest length so
    // far or a longer one, the shortest that leaves the last unit (the all-ones code) free.
    const size_t had = widened.Symbols.size();
    for (const uint8_t symbol : wanted) {
        if (table.CodeLength[symbol] != 0 ||
            std::find(widened.Symbols.begin() + static_cast<std::ptrdiff_t>(had),
                      widened.Symbols.end(), symbol) != widened.Symbols.end()) {
            continue;
        }
        for (int length = longest; length <= 16; ++length) {
            if (used + (Space >> length) < Space) {
                ++widened.Counts[static_cast<size_t>(length - 1)];
                widened.Symbols.push_back(symbol);
                used += Space >> length;
                longest = length;
                break;
            }
        }
    }
    if (widened.Symbols.size() == had || widened.Symbols.size() > 256) {
        return std::nullopt;
    }
    auto made = MakeHuffmanTable(widened.Counts, widened.Symbols, kind);
    if (!made) {
        return std::nullopt;
    }
    if (!KeepsEveryCode(*made, table)) {
        return std::nullopt;
    }
    widened.Table = std::move(*made);
    return widened;
}

bool KeepsEveryCode(const HuffmanTable& wider, const HuffmanTable& narrower) {
    for (size_t symbol = 0; symbol < 256; ++symbol) {
        if (narrower.CodeLength[symbol] != 0 &&
            (wider.CodeLength[symbol] != narrower.CodeLength[symbol] ||
             wider.Code[symbol] != narrower.Code[symbol])) {
            return false;
        }
    }
    return true;
}

std::span<const uint8_t> SymbolsWorthWidening(HuffmanClass kind) {
    static const std::array<uint8_t, 12> dc = [] {
        std::array<uint8_t, 12> sizes{};
        for (int size = 11; size >= 0; --size) {
            sizes[static_cast<size_t>(11 - size)] = static_cast<uint8_t>(size);
        }
        return sizes;
    }();
    static const std::array<uint8_t, 162> ac = [] {
        std::array<uint8_t, 162> symbols{0x00, 0xF0};
        size_t next = 2;
        for (int sum = 1; sum <= 25; ++sum) {
            for (int run = 0; run < 16; ++run) {
                if (const int size = sum - run; size >= 1 && size <= 10) {
                    symbols[next++] = static_cast<uint8_t>(run << 4 | size);
                }
            }
        }
        return symbols;
    }();
    if (kind == HuffmanClass::Dc) {
        return dc;
    }
    return ac;
}

}  // namespace stampora
