// Codes added to a Huffman table where its code space has room: every code it had stays as it
// was (a scan coded with it reads the same), the new ones are those asked for, in their order,
// and a table without room, or with a symbol given twice, is left as it is.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "stamping/codec/huffman_widening.h"

namespace stampora {
namespace {

HuffmanTable Table(std::array<uint8_t, 16> counts, std::vector<uint8_t> symbols,
                   HuffmanClass kind = HuffmanClass::Dc) {
    auto table = MakeHuffmanTable(counts, symbols, kind);
    EXPECT_TRUE(table);
    return table ? *table : HuffmanTable{};
}

uint32_t UsedSpace(const HuffmanTable& table) {
    uint32_t used = 0;
    for (const uint8_t length : table.CodeLength) {
        used += length == 0 ? 0 : (1u << 16) >> length;
    }
    return used;
}

TEST(HuffmanWidening, AddsTheMissingSymbolsAndKeepsEveryCode) {
    // A chroma DC table of an optimized photo of high quality: sizes 0 to 8 only.
    const HuffmanTable table = Table({0, 3, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    const auto widened = WidenTable(table, HuffmanClass::Dc, SymbolsWorthWidening(HuffmanClass::Dc));
    ASSERT_TRUE(widened);
    for (int symbol = 0; symbol <= 8; ++symbol) {
        EXPECT_EQ(widened->Table.CodeLength[symbol], table.CodeLength[symbol]);
        EXPECT_EQ(widened->Table.Code[symbol], table.Code[symbol]);
    }
    for (int symbol = 9; symbol <= 11; ++symbol) {
        EXPECT_GE(widened->Table.CodeLength[symbol], 8) << symbol;  // after every code it had
    }
    EXPECT_EQ(widened->Symbols, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 10, 9}));
    EXPECT_LT(UsedSpace(widened->Table), 1u << 16);  // the all-ones code stays unused
    // What a DHT would define is the table itself.
    const auto again = MakeHuffmanTable(widened->Counts, widened->Symbols, HuffmanClass::Dc);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Code, widened->Table.Code);
    EXPECT_EQ(again->CodeLength, widened->Table.CodeLength);
}

TEST(HuffmanWidening, AddsAsManyAsTheRoomHoldsInTheirOrder) {
    // Codes of lengths 1 to 14, one each, leave four units of the sixteen-bit space: room for two
    // codes, of 15 and 16 bits, the all-ones one kept free.
    std::array<uint8_t, 16> counts{};
    std::vector<uint8_t> symbols;
    for (int length = 1; length <= 14; ++length) {
        counts[static_cast<size_t>(length - 1)] = 1;
        symbols.push_back(static_cast<uint8_t>(length));  // runs of 0, sizes 1 to 10, then more
    }
    const HuffmanTable table = Table(counts, symbols, HuffmanClass::Ac);
    const std::vector<uint8_t> wanted{0x00, 0xF0, 0x21};
    const auto widened = WidenTable(table, HuffmanClass::Ac, wanted);
    ASSERT_TRUE(widened);
    EXPECT_EQ(widened->Table.CodeLength[0x00], 15);
    EXPECT_EQ(widened->Table.CodeLength[0xF0], 16);
    EXPECT_EQ(widened->Table.CodeLength[0x21], 0);
    EXPECT_EQ(UsedSpace(widened->Table), (1u << 16) - 1);
}

TEST(HuffmanWidening, LeavesTablesWithoutRoomOrWithNothingMissing) {
    std::array<uint8_t, 16> full;
    full.fill(1);
    std::vector<uint8_t> symbols{0x00};
    for (uint8_t symbol = 0x01; symbol <= 0x0F; ++symbol) {
        symbols.push_back(static_cast<uint8_t>(symbol | 0x10));
    }
    EXPECT_FALSE(WidenTable(Table(full, symbols, HuffmanClass::Ac), HuffmanClass::Ac,
                            SymbolsWorthWidening(HuffmanClass::Ac)));
    const HuffmanTable every = Table({0, 1, 5, 1, 1, 1, 1, 1, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    EXPECT_FALSE(WidenTable(every, HuffmanClass::Dc, SymbolsWorthWidening(HuffmanClass::Dc)));
    // A symbol given two codes (the reading keeps the first): a new symbol would take the
    // second's place, and data holding that code would read as it.
    const HuffmanTable twice = Table({0, 2, 1}, {0, 1, 1});
    EXPECT_FALSE(WidenTable(twice, HuffmanClass::Dc, SymbolsWorthWidening(HuffmanClass::Dc)));
}

}  // namespace
}  // namespace stampora
