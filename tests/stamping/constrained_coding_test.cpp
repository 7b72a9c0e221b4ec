// Blocks fitted to tables that lack symbols: what is changed is only what must be, the chain of DC
// values still reaches the block after it, and where nothing fits, the fitting says so.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "stamping/codec/block_coding.h"
#include "stamping/codec/constrained_coding.h"

namespace stampora {
namespace {

std::array<uint16_t, 64> UnitSteps() {
    std::array<uint16_t, 64> steps{};
    steps.fill(1);
    return steps;
}

// A block with the given AC values, in zigzag order from the first.
std::array<int16_t, 64> Block(std::vector<int> zigzag) {
    std::array<int16_t, 64> block{};
    for (size_t k = 0; k < zigzag.size(); ++k) {
        block[ZigzagToNatural[k + 1]] = static_cast<int16_t>(zigzag[k]);
    }
    return block;
}

std::vector<int> Zigzag(const std::array<int16_t, 64>& block, size_t count) {
    std::vector<int> values;
    for (size_t k = 1; k <= count; ++k) {
        values.push_back(block[ZigzagToNatural[k]]);
    }
    return values;
}

TEST(ConstrainedCoding, AcValuesAreClampedDroppedOrTheirRunsBroken) {
    CodableSymbols symbols;
    symbols.EndOfBlock = true;
    symbols.AcSizes[0] = 0b1110;  // sizes 1 to 3 after no zeros
    symbols.AcSizes[1] = 0b0010;  // size 1 after one zero
    struct Case {
        const char* name;
        std::vector<int> given;
        std::vector<int> fitted;
    } cases[] = {
        {"a codable block as it was", {3, 0, -1, 0}, {3, 0, -1, 0}},
        {"values clamped to the largest size", {20, -9, 0, 0}, {7, -7, 0, 0}},
        // After one zero only a size of one: a value put in to end the run costs less.
        {"a run broken by a value put in", {1, 0, 6, 0}, {1, 1, 6, 0}},
        {"a run with no code broken", {1, 0, 0, 3}, {1, 0, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto block = Block(c.given);
        ASSERT_TRUE(FitAcToTable(symbols, UnitSteps(), block.data()));
        EXPECT_EQ(Zigzag(block, 4), c.fitted);
    }
    // No run of sixteen zeros (ZRL): the value after it goes.
    auto far = Block({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    ASSERT_TRUE(FitAcToTable(symbols, UnitSteps(), far.data()));
    EXPECT_EQ(Zigzag(far, 19), Zigzag(Block({2}), 19));
}

TEST(ConstrainedCoding, WithoutAnEndOfBlockOnlyABlockReachingTheLastCoefficientFits) {
    CodableSymbols symbols;  // not one AC symbol
    auto ending = Block({});
    EXPECT_FALSE(FitAcToTable(symbols, UnitSteps(), ending.data()));
    symbols.AcSizes[0] = 0b10;  // values put in up to the last place
    ASSERT_TRUE(FitAcToTable(symbols, UnitSteps(), ending.data()));
    EXPECT_NE(ending[ZigzagToNatural[63]], 0);
}

TEST(ConstrainedCoding, TheDcChainReachesTheBlockAfterIt) {
    const uint16_t sizes = 0b111;  // differences of at most 3
    std::array<std::array<int16_t, 64>, 4> blocks{};
    const int wanted[] = {40, 40, 40, 40};
    std::vector<int16_t*> chain;
    for (size_t i = 0; i < blocks.size(); ++i) {
        blocks[i][0] = static_cast<int16_t>(wanted[i]);
        chain.push_back(blocks[i].data());
    }
    ASSERT_TRUE(FitDcChain(sizes, 30, 25, chain));
    int predictor = 30;
    for (const auto& block : blocks) {
        EXPECT_LE(std::abs(block[0] - predictor), 3);
        predictor = block[0];
    }
    EXPECT_LE(std::abs(25 - predictor), 3);
    EXPECT_EQ(blocks[0][0], 33);  // towards the value drawn as far as the table goes
    // Too far for four differences of at most 3.
    EXPECT_FALSE(FitDcChain(sizes, 30, 60, chain));
    // A size the table lacks is passed over: only 0 and a size of 2 (2 to 3) here.
    blocks[0][0] = 31;
    ASSERT_TRUE(FitDcChain(0b101, 30, std::nullopt, std::span(chain).first(1)));
    EXPECT_NE(blocks[0][0], 31);
    EXPECT_LE(std::abs(blocks[0][0] - 31), 1);
}

// A stroke narrower than the jump the table codes: the blocks beside it share the shortfall,
// rather than the stroke's block keeping it all as one block after another would.
TEST(ConstrainedCoding, ADcJumpTooWideIsSharedWithTheBlocksAroundIt) {
    struct Case {
        uint16_t Sizes;
        std::vector<int> Wanted;
        int64_t OneAfterAnother;  // the squared miss of reaching each as near as it can alone
    };
    const Case cases[] = {
        {0x1FF, {0, 0, 400, 0, 0}, 145 * 145},  // steps of at most 255
        {0x1FF, {0, 400, 400, 0}, 2 * 145 * 145},
        {0b1101, {0, 20, 0}, 13 * 13},  // differences of 0 and of 2 to 7: none of 1
    };
    for (const Case& each : cases) {
        std::vector<std::array<int16_t, 64>> blocks(each.Wanted.size());
        std::vector<int16_t*> chain;
        for (size_t i = 0; i < blocks.size(); ++i) {
            blocks[i][0] = static_cast<int16_t>(each.Wanted[i]);
            chain.push_back(blocks[i].data());
        }
        ASSERT_TRUE(FitDcChain(each.Sizes, 0, 0, chain));
        const auto codable = [&](int difference) {
            const int size =
                difference == 0 ? 0 : std::bit_width(static_cast<unsigned>(std::abs(difference)));
            return (each.Sizes >> size & 1) != 0;
        };
        int predictor = 0;
        int64_t missed = 0;
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_TRUE(codable(blocks[i][0] - predictor)) << i;
            predictor = blocks[i][0];
            missed += int64_t{blocks[i][0] - each.Wanted[i]} * (blocks[i][0] - each.Wanted[i]);
        }
        EXPECT_TRUE(codable(0 - predictor));
        EXPECT_LT(missed, each.OneAfterAnother);
    }
}

// A DHT with more codes of a length than the length holds is refused, whatever the length: before
// the refusal its codes must not be put past the end of the lookahead (a hostile file's table).
TEST(ConstrainedCoding, TablesWithMoreCodesThanALengthHoldsAreRefused) {
    struct Case {
        int Length;
        uint8_t Count;
        bool Valid;
    };
    const Case cases[] = {
        {1, 1, true}, {1, 2, false},  // 0 and 1: a code of all ones
        {2, 3, true}, {2, 9, false}, {3, 9, false}, {12, 255, true},
    };
    std::array<uint8_t, 256> symbols{};
    for (size_t i = 0; i < symbols.size(); ++i) {
        symbols[i] = static_cast<uint8_t>(i);
    }
    for (const Case& each : cases) {
        std::array<uint8_t, 16> counts{};
        counts[static_cast<size_t>(each.Length - 1)] = each.Count;
        for (const HuffmanClass kind : {HuffmanClass::Dc, HuffmanClass::Ac}) {
            EXPECT_EQ(MakeHuffmanTable(counts, symbols, kind).has_value(), each.Valid)
                << int{each.Count} << " codes of " << each.Length << " bits";
        }
    }
}

// A block's coefficients (natural order, unit steps) from its pixels, less the level shift.
std::array<int16_t, 64> Coefficients(const std::array<double, 64>& pixels) {
    std::array<int16_t, 64> block{};
    for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) {
            double sum = 0;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    sum += pixels[static_cast<size_t>(y * 8 + x)] *
                           std::cos((2 * x + 1) * u * std::numbers::pi / 16) *
                           std::cos((2 * y + 1) * v * std::numbers::pi / 16);
                }
            }
            const double scale = (u == 0 ? std::sqrt(0.125) : 0.5) * (v == 0 ? std::sqrt(0.125) : 0.5);
            block[static_cast<size_t>(v * 8 + u)] = static_cast<int16_t>(std::lround(sum * scale));
        }
    }
    return block;
}

// A stamp on the left three columns of a flat block, the others left as they were: where the
// tables code only the coarsest of its horizontal detail, moving the DC value keeps the pixels
// the stamp left where they were, the shortfall falling on those it drew.
TEST(ConstrainedCoding, AShortfallFallsOnTheStampsPixelsNotOnThePhotos) {
    const std::array<uint16_t, 64> steps = UnitSteps();
    const std::array<int16_t, 64> original{};
    std::array<double, 64> stamp{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 3; ++x) {
            stamp[static_cast<size_t>(y * 8 + x)] = 60;
        }
    }
    const std::array<int16_t, 64> drawn = Coefficients(stamp);
    std::array<int16_t, 64> fitted{};
    fitted[0] = drawn[0];
    fitted[1] = drawn[1];
    const FittedChange before =
        MeasureFittedBlock(original.data(), drawn.data(), fitted.data(), steps);
    const int shift = DcShiftKeepingUntouched(original.data(), drawn.data(), fitted.data(), steps);
    EXPECT_LT(shift, 0);  // the colour the lost detail spread over the block taken back
    // Of every DC value, the one that moves the untouched pixels least.
    const auto tintWith = [&](int move) {
        std::array<int16_t, 64> moved = fitted;
        moved[0] = static_cast<int16_t>(moved[0] + move);
        return MeasureFittedBlock(original.data(), drawn.data(), moved.data(), steps);
    };
    const FittedChange after = tintWith(shift);
    EXPECT_LT(after.Tint, 0.9 * before.Tint);
    EXPECT_LE(after.Tint, tintWith(shift - 1).Tint);
    EXPECT_LE(after.Tint, tintWith(shift + 1).Tint);
    EXPECT_LT(after.Fitted, before.Fitted);  // the stamp's pixels paler
    EXPECT_GT(after.Fitted, before.Fitted / 4);

    // Nothing to keep where the stamp moved every pixel, or none.
    std::array<int16_t, 64> everywhere{};
    everywhere[0] = 800;
    std::array<int16_t, 64> clamped = everywhere;
    clamped[1] = 30;
    EXPECT_EQ(DcShiftKeepingUntouched(original.data(), everywhere.data(), clamped.data(), steps), 0);
    EXPECT_EQ(DcShiftKeepingUntouched(original.data(), original.data(), original.data(), steps), 0);
}

// How a fitted stamp is judged, component by component: brightness held to a tenth of its drawn
// contrast, colour to a fifth, RGB's channels each to a tenth, and the photo around the glyphs.
TEST(ConstrainedCoding, AFittedStampReadsAsDrawnByItsBrightnessColourAndTint) {
    // A component whose fitted contrast is `kept` of the drawn one (energies are its square).
    const auto kept = [](double share) { return FittedChange{100, 100 * share * share, 0}; };
    const struct {
        const char* name;
        std::vector<FittedChange> components;
        double tint;
        bool brightnessAndColour;
        bool reads;
    } cases[] = {
        {"every component whole", {kept(1), kept(1), kept(1)}, 0, true, true},
        {"brightness 0.85", {kept(0.85), kept(1), kept(1)}, 0, true, false},
        {"grey 0.85", {kept(0.85)}, 0, true, false},
        {"colour 0.85", {kept(1), kept(0.85), kept(0.95)}, 0, true, true},
        {"colour 0.75", {kept(1), kept(1), kept(0.75)}, 0, true, false},
        {"an RGB channel 0.85", {kept(1), kept(0.85), kept(1)}, 0, false, false},
        {"tint under a tenth", {kept(1), kept(1), kept(1)}, 0.009 * 300, true, true},
        {"tint over a tenth", {kept(1), kept(1), kept(1)}, 0.011 * 300, true, false},
        {"brightness 1.15", {kept(1.15), kept(1), kept(1)}, 0, true, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(FitReadsAsDrawn(each.components, each.tint, each.brightnessAndColour), each.reads);
    }
}

}  // namespace
}  // namespace stampora
