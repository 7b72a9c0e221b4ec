#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "stamping/codec/huffman_table.h"

namespace stampora {

// Blocks of our own making coded within tables made for other blocks (a photo's optimized
// Huffman tables hold only the symbols its own blocks use): each block changed to the nearest
// one whose every symbol has a code.

// The symbols a pair of tables has codes for.
struct CodableSymbols {
    uint16_t DcSizes = 0;                // bit s: a DC difference of s bits
    std::array<uint16_t, 16> AcSizes{};  // by run of zeros: bit s, a value of s bits after it
    bool ZeroRun = false;                // sixteen zeros (ZRL)
    bool EndOfBlock = false;

    // Whether every block of 8-bit samples can be coded (as with the standard tables).
    bool All() const;
};
CodableSymbols CodableBy(const HuffmanTable& dc, const HuffmanTable& ac);

// Whether the tables code a block's AC coefficients (natural order) as they are, and a DC
// difference.
bool CodesAc(const CodableSymbols& symbols, const int16_t* block);
bool CodesDcDifference(uint16_t dcSizes, int difference);

// A block's AC coefficients (natural order) changed, where they must be, to the nearest the
// table codes: a value clamped to a size it has, a coefficient dropped or one put in to break a
// run of zeros, the block ended earlier. False where no coding fits (no end of block and none
// that ends at the last coefficient). Nearest in the pixels: each coefficient's change weighed by
// its quantization step (`steps`, in zigzag order).
bool FitAcToTable(const CodableSymbols& symbols, const std::array<uint16_t, 64>& steps,
                  int16_t* block);

// How far to move a block's DC value (in its quantization steps) so that, once its AC
// coefficients were fitted, the pixels the stamp left as they were stay so on average: what the
// tables could not code then falls on the stamp's own pixels rather than tinting the photo around
// them. Blocks in natural order, `steps` in zigzag order; 0 where the stamp changed every pixel or
// none.
int DcShiftKeepingUntouched(const int16_t* original, const int16_t* drawn, const int16_t* fitted,
                            const std::array<uint16_t, 64>& steps);

// What fitting a block cost its stamp, in the squares of the pixels' changes: over the pixels the
// stamp changed, how far the drawn and the fitted block move them from the photo's; over those it
// left as they were, how far the fitted block moves them.
struct FittedChange {
    double Drawn = 0;
    double Fitted = 0;
    double Tint = 0;
};
FittedChange MeasureFittedBlock(const int16_t* original, const int16_t* drawn,
                                const int16_t* fitted, const std::array<uint16_t, 64>& steps);

// Whether fitted blocks read as the stamp drawn, from what the fitting cost each component
// (brightness first) and the photo around the glyphs (`tint`, summed over them): brightness's
// contrast within a tenth of what was drawn, colour's within a fifth (the eye sees colour at a
// fraction of the detail it sees brightness, which is why JPEG keeps less of it), and the photo
// around the glyphs moved by at most a tenth of the stamp's own change. Where the components are
// not brightness and colour (RGB), each is held to a tenth.
bool FitReadsAsDrawn(std::span<const FittedChange> components, double tint, bool brightnessAndColour);

// One component's DC values along a chain of new blocks in coding order, changed to the nearest
// whose differences the table codes, from the predictor before the chain and, when given, to the
// value of the block after it, which stays as it is. False where no values fit.
bool FitDcChain(uint16_t dcSizes, int predictor, std::optional<int> after,
                std::span<int16_t* const> blocks);

}  // namespace stampora
