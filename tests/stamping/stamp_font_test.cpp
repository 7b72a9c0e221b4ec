// The face a stamp is drawn in when the chosen family is not installed.

#include <QFontDatabase>
#include <QStringList>

#include <gtest/gtest.h>

#include "stamping/process_photo.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WriteFlatJpeg;

std::vector<uint8_t> StampedWith(const std::string& family, const fs::path& photo,
                                 const fs::path& out) {
    StampSettings settings;
    settings.FontFamily = family;
    settings.OutputFolder = out;
    fs::create_directories(out);
    const auto outcome = ProcessPhoto(photo, settings);
    EXPECT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
    return ReadBytes(outcome.Target);
}

// Without a Persian face to stand in, the letters would come out as boxes, or in whatever face
// the system picks for the name; the first Persian face installed draws them instead.
TEST(StampFont, AFamilyThatIsNotInstalledIsDrawnInTheFirstPersianFace) {
    ASSERT_FALSE(QFontDatabase::families().contains("B Zar"));
    ASSERT_TRUE(QFontDatabase::families().contains("Noto Naskh Arabic"));
    TempFolder temp;
    fs::create_directory(temp / "in");
    const auto photo = temp / "in" / "grey.jpg";
    WriteFlatJpeg(photo, 480, 320, SyntheticKind::Rgb);

    const auto missing = StampedWith("B Zar", photo, temp / "missing");
    const auto persian = StampedWith("Noto Naskh Arabic", photo, temp / "persian");
    const auto other = StampedWith("DejaVu Sans", photo, temp / "other");
    EXPECT_EQ(missing, persian);
    EXPECT_NE(missing, other);  // the comparison can tell faces apart
}

}  // namespace
}  // namespace stampora
