#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace stampora::testing {

// A picture as a viewer shows it: the stored pixels turned and mirrored by the EXIF orientation.
struct Shown {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;

    const uint8_t* At(int x, int y) const { return &Rgb[static_cast<std::size_t>((y * Width + x) * 3)]; }
};

// The JPEG decoded to RGB and shown by the orientation (1 to 8); a file that does not decode
// fails the test and gives an empty picture.
Shown AsShown(const std::vector<uint8_t>& file, int orientation);

}  // namespace stampora::testing
