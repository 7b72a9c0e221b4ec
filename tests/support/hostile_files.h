#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace stampora::testing {

// Files made to hurt a JPEG reader, each from a real photo of the shared collection:
//   huge-dimensions.jpg   a frame header claiming 65500 x 65500 pixels
//   exif-outside.jpg      EXIF entries whose offsets point far outside the block
//   exif-loop.jpg         EXIF directories that point back at themselves
//   app-chain.jpg         4 MB of APP segments before the picture
//   arithmetic.jpg        arithmetic-coded
//   twelve-bit.jpg        a frame header of 12-bit samples
//   zero-quantization.jpg a quantization table with a zero in it (found by fuzzing)
//   forged-record.jpg     losslessly stamped, its record's rectangle moved outside the picture
//   truncated-record.jpg  losslessly stamped, one part of its record missing
//   garbage-record.jpg    losslessly stamped, its record's blocks overwritten with noise
//   out-of-range.jpg      damaged so that it decodes to coefficients no 8-bit JPEG can hold
//                         (found by fuzzing; kept in tests/data)
// Gives the paths written.
std::vector<std::filesystem::path> WriteHostileFiles(const std::filesystem::path& folder);

// The photo stamped losslessly, with the default settings: it carries a stamp record.
std::vector<uint8_t> LosslesslyStamped(const std::vector<uint8_t>& photo);

}  // namespace stampora::testing
