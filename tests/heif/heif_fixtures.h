#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace stampora::testing {

// A 64 x 48 picture as it stands upright: a red top-left quadrant, blue elsewhere.
inline constexpr int UprightWidth = 64;
inline constexpr int UprightHeight = 48;
inline constexpr const char* FixtureCaptureDate = "2023:05:06 07:08:09";

struct HeicRecipe {
    // The picture is stored turned as a camera with this EXIF orientation stores it, and the
    // HEIF transformations that stand it upright are added: heif-enc 1.15 copies the EXIF
    // orientation but writes no transformation of its own.
    int Orientation = 1;
    bool Exif = true;  // the orientation and FixtureCaptureDate
    bool Xmp = false;
    std::filesystem::path Icc;  // a colour profile for the source JPEG, when not empty
    bool TenBit = false;        // from a 16-bit PNG, without metadata
};

// heif-enc's HEIC of the picture, made in the folder.
std::vector<uint8_t> MakeHeic(const std::filesystem::path& folder, const HeicRecipe& recipe);

// An ICC profile taken from one of the shared photos.
std::filesystem::path SharedIccProfile(const std::filesystem::path& folder);

}  // namespace stampora::testing
