#pragma once

#include <cstdint>
#include <vector>

namespace stampora::testing {

// Edits of the boxes of a HEIF file as heif-enc writes it, for what heif-enc cannot be asked
// for: transformations, an nclx colour profile, a size the pixels do not have.

// One property box: a rotation by quarter turns anticlockwise ('irot'); a mirror ('imir': 0 swaps
// top and bottom, 1 left and right, as the amended standard, iPhones and libheif read it); an nclx
// colour profile ('colr') with the given transfer characteristics (16 is PQ, 18 HLG).
std::vector<uint8_t> RotationProperty(int quarterTurns);
std::vector<uint8_t> MirrorProperty(int axis);
std::vector<uint8_t> NclxProperty(uint16_t transfer);
// A crop ('clap') to width x height whose centre lies offsetX, offsetY from the picture's.
std::vector<uint8_t> CropProperty(uint32_t width, uint32_t height, int32_t offsetX,
                                  int32_t offsetY);

// The file with the properties added to its primary item, after the ones it has, in order; the
// item locations after the metadata box move with it.
std::vector<uint8_t> AddPrimaryProperties(std::vector<uint8_t> file,
                                          const std::vector<std::vector<uint8_t>>& properties);

// Every 'ispe' box set to the size.
std::vector<uint8_t> ClaimSize(std::vector<uint8_t> file, uint32_t width, uint32_t height);

}  // namespace stampora::testing
