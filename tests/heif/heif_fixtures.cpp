/*
 * Makes HEIC test photos with command-line tools: ImageMagick draws the upright picture and turns
 * it as a camera would store it, exiftool adds metadata if asked, and heif-enc encodes the result.
 * The transformation boxes are then added to the bytes in memory. StoredTurn and UprightProperties
 * must stay inverse to each other for each orientation. Working files are named after the
 * orientation alone, so a second recipe with the same one in the same folder overwrites the first
 * one's files.
 */
#include "heif/heif_fixtures.h"

#include <gtest/gtest.h>

#include "heif/heif_boxes.h"
#include "support/test_support.h"

namespace stampora::testing {

namespace {

// ImageMagick's turn from the upright picture to the pixels a camera stores with the orientation.
const char* StoredTurn(int orientation) {
    // ImageMagick turns clockwise, while the HEIF rotation turns anticlockwise.
    switch (orientation) {
        case 2: return "-flop";
        case 3: return "-rotate 180";
        case 4: return "-flip";
        case 5: return "-transpose";
        case 6: return "-rotate 270";
        case 7: return "-transverse";
        case 8: return "-rotate 90";
    }
    return "";
}

// The HEIF transformations, applied in order, that show the stored pixels upright again.
std::vector<std::vector<uint8_t>> UprightProperties(int orientation) {
    switch (orientation) {
        case 2: return {MirrorProperty(1)};
        case 3: return {RotationProperty(2)};
        case 4: return {MirrorProperty(0)};
        // The transposed picture has its red quadrant still at the top left; three quarter turns
        // anticlockwise take it to the top right, and the left-right mirror brings it back.
        case 5: return {RotationProperty(3), MirrorProperty(1)};
        case 6: return {RotationProperty(3)};
        case 7: return {RotationProperty(3), MirrorProperty(0)};
        case 8: return {RotationProperty(1)};
    }
    return {};
}

void Run(const std::string& command) {
    // ASSERT_EQ returns from Run only, so after a failed command the test is marked failed but the
    // caller carries on with its next step.
    const CommandResult result = RunCommand(command + " 2>&1");
    ASSERT_EQ(result.ExitCode, 0) << command << "\n" << result.Output;
}

}  // namespace

std::vector<uint8_t> MakeHeic(const std::filesystem::path& folder, const HeicRecipe& recipe) {
    const std::string stem = (folder / "orientation").string() + std::to_string(recipe.Orientation);
    const std::string source = stem + (recipe.TenBit ? ".png" : ".jpg");
    const std::string heic = stem + ".heic";
    // The rectangle's corners are inclusive, so 0,0 to 31,23 covers exactly the 32 x 24 quadrant.
    Run("convert -size 64x48 xc:blue -fill red -draw 'rectangle 0,0 31,23' " +
        std::string(StoredTurn(recipe.Orientation)) +
        (recipe.TenBit ? " -depth 16 " + ShellQuote("png48:" + source)  // no palette
                       : " -quality 95 " + ShellQuote(source)));
    if (recipe.Exif || recipe.Xmp || !recipe.Icc.empty()) {
        // The # makes exiftool take the orientation as its number rather than as a description.
        std::string tags = recipe.Exif ? " -Orientation#=" + std::to_string(recipe.Orientation) +
                                             " -DateTimeOriginal=" + ShellQuote(FixtureCaptureDate)
                                       : "";
        tags += recipe.Xmp ? " -XMP-dc:Title=Fixture" : "";
        tags += recipe.Icc.empty() ? "" : " " + ShellQuote("-icc_profile<=" + recipe.Icc.string());
        Run("exiftool -q -overwrite_original" + tags + " " + ShellQuote(source));
        // The fixture stands as ImageMagick shows the JPEG upright.
        const CommandResult upright =
            RunCommand("convert " + ShellQuote(source) +
                       " -auto-orient -format '%wx%h %[fx:p{16,12}.r>0.5&&p{16,12}.b<0.5]' info:");
        // The trailing 1 says that the pixel at 16,12, the middle of the red quadrant, has red
        // above half and blue below.
        EXPECT_EQ(upright.Output, "64x48 1") << source;
    }
    Run("heif-enc -q 90" + std::string(recipe.TenBit ? " -b 10 " : " ") + ShellQuote(source) +
        " -o " + ShellQuote(heic));
    const std::vector<uint8_t> encoded = ReadBytes(heic);
    const auto transformations = UprightProperties(recipe.Orientation);
    // Orientation 1 needs no transformation and returns the encoder's bytes unchanged. For the
    // others, the .heic file in the folder stays without the added boxes.
    return transformations.empty() ? encoded : AddPrimaryProperties(encoded, transformations);
}

std::filesystem::path SharedIccProfile(const std::filesystem::path& folder) {
    const std::filesystem::path profile = folder / "profile.icc";
    // With -b the profile comes out as raw bytes. The photo's name has a space and parentheses, so
    // it must be quoted for the shell.
    Run("exiftool -b -ICC_Profile " + ShellQuote(SharedPhoto("drewnoakes/Photoshop (3).jpg")) +
        " > " + ShellQuote(profile.string()));
    return profile;
}

}  // namespace stampora::testing
