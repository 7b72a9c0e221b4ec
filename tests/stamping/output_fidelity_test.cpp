// What a stamped photo keeps of its source: the metadata, byte for byte, and the picture, as
// exactly as a decode and a re-encode at quality 90 allow. External tools are the judges here:
// exiftool reads the metadata, djpeg and cjpeg make the reference picture, libjpeg reads the
// DCT coefficients.
#include "stamping/process_photo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "stamping/codec/decoded_photo.h"
#include "stamping/codec/jpeg_decoder.h"
#include "stamping/codec/jpeg_errors.h"
#include "stamping/codec/jpeg_markers.h"
#include "stamping/stamp_settings.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunCommand;
using testing::SharedPhoto;
using testing::ShellQuote;
using testing::SyntheticKind;
using testing::TempFolder;
using testing::WriteFlatJpeg;

// Label subtracts this base from a marker to get the APPn number: 0xED - 0xE0 = 13 gives "APP13".
constexpr int App0 = 0xE0;
constexpr int Com = 0xFE;

// ---------------------------------------------------------------------------------------------
// Stamping and shell helpers

StampSettings SettingsFor(Placement where, const fs::path& outputFolder) {
    // Fields not set here keep their defaults. A test that needs something else, such as no stamp
    // items or a given colour, changes the returned copy.
    StampSettings settings;
    settings.Where = where;
    settings.OutputFolder = outputFolder;
    return settings;
}

// The stamped file's path, or an empty path after reporting why the photo failed.
fs::path Stamp(const fs::path& source, const StampSettings& settings) {
    // The front ends make the output folder; the stamper makes only the photo's folder in it.
    fs::create_directories(settings.OutputFolder);
    // Failure is dereferenced only after Succeeded() has said no. ADD_FAILURE records the error
    // without ending the test, so a caller must assert that the returned path is not empty before
    // it reads the file.
    const auto outcome = ProcessPhoto(source, settings);
    if (!outcome.Succeeded()) {
        ADD_FAILURE() << source << " was not stamped: " << EnglishText(*outcome.Failure);
        return {};
    }
    return outcome.Target;
}

// A gtest fatal assertion needs a function that returns void, so this one reports a non-fatal
// failure and returns false. Callers that cannot go on without the command's result wrap the call
// in ASSERT_TRUE.
bool RunToSuccess(const std::string& command) {
    const auto result = RunCommand(command);
    if (result.ExitCode != 0) {
        ADD_FAILURE() << "exit code " << result.ExitCode << " from: " << command << "\n"
                      << result.Output;
        return false;
    }
    return true;
}

// A copy of a shared photo that the test may change.
fs::path CopyOfSharedPhoto(const std::string& name, const fs::path& folder) {
    fs::create_directories(folder);
    // filename() drops the collection's folder: "drewnoakes/Apple iPhone 5.jpg" lands directly in
    // the target folder as "Apple iPhone 5.jpg".
    const auto copy = folder / fs::path(name).filename();
    // Without copy options copy_file throws if the target exists, so a photo can be copied into a
    // given folder only once.
    fs::copy_file(SharedPhoto(name), copy);
    // The add option keeps the permissions the copy already has. The default is to replace them,
    // which would leave owner write alone and make the copy unreadable.
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    return copy;
}

// A CMYK ICC profile split over nine APP2 segments when written to a JPEG.
fs::path ExtractIccProfile(const fs::path& folder) {
    // The result of the command is not checked here: a failure is reported by RunToSuccess, and
    // the path is returned all the same.
    const auto profile = folder / "profile.icc";
    RunToSuccess("exiftool -b -ICC_Profile " +
                 ShellQuote(SharedPhoto("drewnoakes/Multiple ICC segments.jpg")) + " > " +
                 ShellQuote(profile.string()));
    return profile;
}

// ---------------------------------------------------------------------------------------------
// Segments

std::vector<JpegSegment> SegmentsOf(const fs::path& file) {
    // Reading the header is enough for the segment list. After a failed decode the failure is
    // recorded and whatever segments were gathered, perhaps none, are returned.
    DecodedPhoto photo;
    if (auto decoded = DecodeJpeg(ReadBytes(file), DecodeExtent::HeaderOnly, photo); !decoded) {
        ADD_FAILURE() << file << ": " << EnglishText(decoded.Failure());
    }
    return photo.Segments;
}

// Only the marker and the payload count. Two segments at different places in their files can be
// the same.
bool Same(const JpegSegment& a, const JpegSegment& b) {
    return a.Marker == b.Marker && a.Data == b.Data;
}

// The four-iterator form of std::equal also compares lengths, so a missing or extra segment makes
// the lists differ, as does a change of order. The lambda picks the overload, because the bare
// name Same would be ambiguous as an argument.
bool Same(const std::vector<JpegSegment>& a, const std::vector<JpegSegment>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return Same(x, y); });
}

// "APP1 Exif", "APP2 ICC_PROFILE", "COM": the marker and the text the payload opens with, up to
// its first zero byte.
std::string Label(const JpegSegment& segment) {
    // A comment has no signature, only its text. With its own branch all comments share one label,
    // and the marker does not go through the APPn subtraction, which would give 30.
    if (segment.Marker == Com) {
        return "COM";
    }
    std::string label = "APP" + std::to_string(segment.Marker - App0);
    std::string signature;
    // The scan stops at a zero byte, at 40 characters or at the end of the payload, whichever
    // comes first. The pieces of a split ICC profile share the label "APP2 ICC_PROFILE", since
    // their sequence numbers come after the zero byte. A payload that is empty or opens with zero
    // gives just "APP2".
    for (size_t i = 0; i < segment.Data.size() && i < 40 && segment.Data[i] != 0; ++i) {
        const char c = static_cast<char>(segment.Data[i]);
        // Bytes from 0x80 up become '?' whether char is signed or not: as negative values they
        // fail the first comparison, as positive ones the second.
        signature += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return signature.empty() ? label : label + " " + signature;
}

std::string Listing(const std::vector<JpegSegment>& segments) {
    std::string listing;
    for (const auto& segment : segments) {
        listing += "  " + Label(segment) + " (" + std::to_string(segment.Data.size()) + " bytes)\n";
    }
    return listing;
}

// The label must match in full, and the segments found keep their order in the file. An empty
// result means that there is no such segment.
std::vector<JpegSegment> WithLabel(const std::vector<JpegSegment>& segments,
                                   const std::string& label) {
    std::vector<JpegSegment> found;
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(found),
                 [&](const auto& segment) { return Label(segment) == label; });
    return found;
}

// The marker segments before the scan that are neither APPn nor COM (DQT, SOF, DHT, DRI), and
// the scan from its SOS marker to the EOI marker.
struct JpegParts {
    // Whole segments laid end to end in file order, so comparing two of these also compares the
    // order of the tables.
    std::vector<uint8_t> Tables;
    std::vector<uint8_t> Scan;
};

// The full decode serves only to learn where the picture ends, so that bytes appended after it
// stay out of Scan. If the decode fails or gives no end, the end of the file is used instead.
JpegParts SplitJpeg(const std::vector<uint8_t>& file) {
    JpegParts parts;
    DecodedPhoto decoded;
    const auto pictureEnd = DecodeJpeg(file, DecodeExtent::FullImage, decoded)
                                ? decoded.PictureEnd.value_or(file.size())
                                : file.size();
    for (const auto& segment : HeaderSegments(file)) {
        const auto from = file.begin() + static_cast<std::ptrdiff_t>(segment.At);
        // Everything from the first SOS to the picture's end is taken in one piece, including
        // later scans and the tables between them. A file without an SOS leaves Scan empty, which
        // the caller has to check.
        if (segment.Marker == StartOfScan) {
            parts.Scan.assign(from, file.begin() + static_cast<std::ptrdiff_t>(pictureEnd));
            break;
        }
        // APPn and COM are left out because a stamped photo carries its source's metadata while a
        // cjpeg reference does not. What remains depends on the coding alone.
        const bool appOrCom =
            (segment.Marker >= 0xE0 && segment.Marker <= 0xEF) || segment.Marker == Com;
        if (!appOrCom) {
            parts.Tables.insert(parts.Tables.end(), from,
                                file.begin() + static_cast<std::ptrdiff_t>(segment.Payload +
                                                                           segment.Length));
        }
    }
    return parts;
}

// ---------------------------------------------------------------------------------------------
// libjpeg's view of a file

struct DecompressDeleter {
    // This releases what libjpeg allocated but not the struct itself, which is a member of
    // JpegReader. The default deleter would wrongly call delete on it.
    void operator()(jpeg_decompress_struct* info) const { jpeg_destroy_decompress(info); }
};

// A decompressor over a file in memory; libjpeg errors throw JpegError, which fails the test.
class JpegReader {
  public:
    explicit JpegReader(const std::vector<uint8_t>& file) : file_(file) {
        // The handler must be in place before jpeg_create_decompress, which can already report an
        // error through it.
        InstallJpegErrorHandler(info_, errors_);
        jpeg_create_decompress(&info_);
        // Ownership starts only once the decompressor exists. From here on, if jpeg_read_header
        // throws, the already built owner_ is destroyed and frees libjpeg's memory, although the
        // constructor never finished.
        owner_.reset(&info_);
        jpeg_mem_src(&info_, file_.data(), static_cast<unsigned long>(file_.size()));
        // TRUE makes a file that holds only tables an error, so there is no return value to check.
        jpeg_read_header(&info_, TRUE);
    }

    jpeg_decompress_struct& Info() { return info_; }

  private:
    // A copy of its own, because jpeg_mem_src keeps a pointer to the bytes and callers pass the
    // temporary returned by ReadBytes.
    std::vector<uint8_t> file_;
    JpegErrorHandler errors_;
    jpeg_decompress_struct info_{};
    // Declared last so that it is destroyed first, while info_, the error handler and the file's
    // bytes still exist.
    std::unique_ptr<jpeg_decompress_struct, DecompressDeleter> owner_;
};

// How a file's frame is coded and what its header markers say.
struct JpegFrame {
    int Components = 0;
    // How the components are coded in the file, not the colour space a decode would deliver.
    J_COLOR_SPACE ColorSpace = JCS_UNKNOWN;
    bool Progressive = false;
    std::vector<int> Sampling;  // h * 10 + v for each component: 22, 11, 11 is 4:2:0
    bool SawJfif = false;
    bool SawAdobe = false;
    int DensityUnit = 0;
    int XDensity = 0;
    int YDensity = 0;
};

JpegFrame FrameOf(const fs::path& path) {
    // The constructor has already read the header, which is all that is needed here: no pixel is
    // decoded.
    JpegReader reader(ReadBytes(path));
    const auto& info = reader.Info();
    JpegFrame frame;
    frame.Components = info.num_components;
    frame.ColorSpace = info.jpeg_color_space;
    frame.Progressive = info.progressive_mode != 0;
    for (int c = 0; c < info.num_components; ++c) {
        // Sampling factors run from 1 to 4, so each fits one decimal digit: luma at 2x2 gives 2 *
        // 10 + 2 = 22 and chroma at 1x1 gives 11.
        frame.Sampling.push_back(info.comp_info[c].h_samp_factor * 10 +
                                 info.comp_info[c].v_samp_factor);
    }
    frame.SawJfif = info.saw_JFIF_marker != 0;
    frame.SawAdobe = info.saw_Adobe_marker != 0;
    // Without a JFIF header these three hold libjpeg's defaults rather than anything in the file,
    // so they mean something only when SawJfif is true.
    frame.DensityUnit = info.density_unit;
    frame.XDensity = info.X_density;
    frame.YDensity = info.Y_density;
    return frame;
}

// Every stamped photo is coded the same way, whatever its source was.
void ExpectBaselineYCbCr420(const fs::path& path) {
    // The checks are non-fatal, so one run shows everything that is wrong with the coding.
    const auto frame = FrameOf(path);
    EXPECT_EQ(frame.Components, 3) << path;
    EXPECT_EQ(frame.ColorSpace, JCS_YCbCr) << path;
    EXPECT_FALSE(frame.Progressive) << path;
    EXPECT_EQ(frame.Sampling, (std::vector<int>{22, 11, 11})) << path;
    EXPECT_FALSE(frame.SawAdobe) << path;
}

struct RgbImage {
    int Width = 0;
    int Height = 0;
    // Three bytes a pixel in the order red, green, blue, rows from the top down with no padding
    // between them.
    std::vector<uint8_t> Pixels;

    // The caller keeps x and y within the image, as nothing is checked here. In an image 100
    // pixels wide, (2, 1) is at byte (1 * 100 + 2) * 3 = 306. The casts come before the products
    // so that a large photo does not overflow int.
    const uint8_t* At(int x, int y) const {
        return &Pixels[(static_cast<size_t>(y) * static_cast<size_t>(Width) +
                        static_cast<size_t>(x)) *
                       3];
    }
};

// Decoded as djpeg -dct int decodes: accurate integer transform, fancy upsampling.
RgbImage DecodeRgb(const fs::path& path) {
    JpegReader reader(ReadBytes(path));
    auto& info = reader.Info();
    // These settings must fall between jpeg_read_header, which the reader's constructor calls and
    // which fills in defaults, and jpeg_start_decompress, which acts on them. Fancy upsampling is
    // on by default and is left so.
    info.out_color_space = JCS_RGB;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    RgbImage image;
    image.Width = static_cast<int>(info.output_width);
    image.Height = static_cast<int>(info.output_height);
    image.Pixels.resize(static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height) * 3);
    // jpeg_read_scanlines advances output_scanline by the rows it delivers, which moves both the
    // loop and the row pointer on.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            image.Pixels.data() + static_cast<size_t>(info.output_scanline) * image.Width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // libjpeg accepts this call only after all the scanlines have been read.
    jpeg_finish_decompress(&info);
    return image;
}

// A pixel counts once however many of its channels differ. Pixels are paired by their index, so
// the count has meaning only for images of equal size, and callers assert that first.
size_t CountDifferingPixels(const RgbImage& a, const RgbImage& b) {
    size_t count = 0;
    for (size_t i = 0; i + 2 < a.Pixels.size() && i + 2 < b.Pixels.size(); i += 3) {
        count += !std::equal(&a.Pixels[i], &a.Pixels[i] + 3, &b.Pixels[i]);
    }
    return count;
}

// The quantised DCT coefficients of one component, 64 a block, blocks row by row.
struct ComponentBlocks {
    // Sampling factors. Against the largest in the file they tell how many image pixels a block
    // covers.
    int H = 1;
    int V = 1;
    // Partial blocks at the edges are counted, padding out to a whole MCU is not. For a picture
    // 730 pixels wide in 4:2:0, luma has 92 blocks a row (730 / 8 = 91.25) and chroma 46 (730 / 16
    // = 45.6).
    int WidthInBlocks = 0;
    int HeightInBlocks = 0;
    std::vector<JCOEF> Values;

    const JCOEF* Block(int bx, int by) const {
        return &Values[(static_cast<size_t>(by) * static_cast<size_t>(WidthInBlocks) +
                        static_cast<size_t>(bx)) *
                       DCTSIZE2];
    }
};

struct Coefficients {
    // The largest factors of any component. An MCU covers 8 * MaxH by 8 * MaxV pixels, which is 16
    // by 16 for 4:2:0.
    int MaxH = 1;
    int MaxV = 1;
    std::vector<ComponentBlocks> Components;
};

Coefficients ReadCoefficients(const fs::path& path) {
    JpegReader reader(ReadBytes(path));
    auto& info = reader.Info();
    // This takes the place of jpeg_start_decompress. It decodes the entropy coding of all scans
    // but does no dequantising and no inverse transform, so two files can be compared without any
    // rounding from a decode.
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&info);
    Coefficients result;
    result.MaxH = info.max_h_samp_factor;
    result.MaxV = info.max_v_samp_factor;
    for (int c = 0; c < info.num_components; ++c) {
        const auto& component = info.comp_info[c];
        ComponentBlocks blocks;
        blocks.H = component.h_samp_factor;
        blocks.V = component.v_samp_factor;
        blocks.WidthInBlocks = static_cast<int>(component.width_in_blocks);
        blocks.HeightInBlocks = static_cast<int>(component.height_in_blocks);
        for (int by = 0; by < blocks.HeightInBlocks; ++by) {
            // One row of blocks is mapped at a time, for reading only (FALSE). The pointer holds
            // only until the next access, so the 64 values of each block are copied out.
            JBLOCKARRAY row =
                info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info), arrays[c],
                                             static_cast<JDIMENSION>(by), 1, FALSE);
            for (int bx = 0; bx < blocks.WidthInBlocks; ++bx) {
                blocks.Values.insert(blocks.Values.end(), row[0][bx], row[0][bx] + DCTSIZE2);
            }
        }
        result.Components.push_back(std::move(blocks));
    }
    // Finishing releases the coefficient arrays, so this has to come after the last copy.
    jpeg_finish_decompress(&info);
    return result;
}

// ---------------------------------------------------------------------------------------------
// exiftool's view of a file

// "Group:Tag" to its values, in the order exiftool printed them (-a keeps duplicates).
using TagMap = std::map<std::string, std::vector<std::string>>;

TagMap ExifToolTags(const fs::path& path) {
    // -G1 names the exact directory, which keeps a tag in IFD0 apart from the same tag in the
    // thumbnail's IFD1. -s prints tag names instead of descriptions.
    const auto result = RunCommand("exiftool -a -G1 -s " + ShellQuote(path.string()));
    EXPECT_EQ(result.ExitCode, 0) << "exiftool on " << path;
    TagMap tags;
    std::istringstream lines(result.Output);
    std::string line;
    while (std::getline(lines, line)) {
        // [Group]         Name                            : value
        const auto close = line.find(']');
        // The first " : " is the separator, so a value that contains one itself stays whole. From
        // "[IFD0]   Orientation   : Rotate 90 CW" come the key "IFD0:Orientation" and the value
        // "Rotate 90 CW".
        const auto colon = line.find(" : ");
        // Lines of another form are passed over, and the checks also ensure that the substr
        // positions below exist.
        if (line.empty() || line[0] != '[' || close == std::string::npos ||
            colon == std::string::npos) {
            continue;
        }
        const auto group = line.substr(1, close - 1);
        auto name = line.substr(close + 1, colon - close - 1);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        tags[group + ":" + name].push_back(line.substr(colon + 3));
    }
    return tags;
}

// For failure messages only. The tests compare the value lists themselves, so it does not matter
// that a single empty value also reads "(absent)" here.
std::string Joined(const std::vector<std::string>& values) {
    std::string joined;
    for (const auto& value : values) {
        joined += (joined.empty() ? "" : " | ") + value;
    }
    return joined.empty() ? "(absent)" : joined;
}

// ---------------------------------------------------------------------------------------------
// Metadata

// The tags that describe the file or the newly coded image rather than the photo. Everything
// else exiftool reads must come out unchanged.
const std::set<std::string> TagsThatMayDiffer = {
    "System:Directory",            // the output lives in its own folder
    "System:FileSize",             // new image data
    "System:FileModifyDate",       // a new file
    "System:FileAccessDate",       //
    "System:FileInodeChangeDate",  //
    "System:FilePermissions",      // a new file gets 0666 less the umask
    "File:YCbCrSubSampling",       // every output is 4:2:0
};

// The source is first given every kind of metadata the test follows, then stamped. It is compared
// twice: by the tags exiftool reads, which gives readable failures, and by the raw bytes of the
// segments.
TEST(OutputFidelity, ExifToolReadsTheSameMetadataFromTheStampedPhoto) {
    struct Case {
        const char* photo;
        const char* makerNotesGroup;  // null when the camera wrote none
    };
    const Case cases[] = {
        {"drewnoakes/Apple iPhone 5.jpg", nullptr},    // big-endian EXIF, no JFIF, 4:2:0
        {"drewnoakes/Sony DSC-HX5V (2).jpg", "Sony"},  // little-endian EXIF, JFIF, 4:2:2
    };
    TempFolder temp;
    const auto profile = ExtractIccProfile(temp.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photo);
        // Each case gets a folder named after its photo, with the source in "in" and the result in
        // "out", so the two files of the same name do not collide.
        const auto folder = temp / fs::path(c.photo).stem().string();
        const auto source = CopyOfSharedPhoto(c.photo, folder / "in");
        // "-ICC_Profile<=file" sets the tag from the contents of a file. The argument is quoted as
        // a whole because the shell would take the bare < as a redirection.
        ASSERT_TRUE(RunToSuccess("exiftool -q -overwrite_original " +
                                 ShellQuote("-ICC_Profile<=" + profile.string()) +
                                 " -XMP-dc:Title='Stampora fixture' -XMP-dc:Creator=Someone"
                                 " -IPTC:Keywords=alpha -IPTC:Keywords=beta -IPTC:City=Tehran"
                                 " '-Comment=a comment' " +
                                 ShellQuote(source.string())));

        // Read after exiftool has added its tags, so the stamped photo is measured against the
        // fixture and not against the shared photo.
        const auto before = ExifToolTags(source);
        // The fixture has what the test means to follow through.
        for (const std::string tag :
             {"ExifIFD:DateTimeOriginal", "IFD0:ModifyDate", "IFD0:Orientation", "GPS:GPSLatitude",
              "IFD1:ThumbnailImage", "XMP-dc:Title", "IPTC:Keywords", "File:Comment",
              "ICC_Profile:ProfileDescription"}) {
            EXPECT_TRUE(before.contains(tag)) << tag;
        }
        if (c.makerNotesGroup != nullptr) {
            // The colon in the prefix keeps a longer group name that starts with the same letters
            // from counting.
            EXPECT_TRUE(std::any_of(before.begin(), before.end(), [&](const auto& tag) {
                return tag.first.starts_with(std::string(c.makerNotesGroup) + ":");
            })) << "no maker notes";
        }
        // The profile has to be really split in the source, or the byte comparison below would say
        // nothing about the number and order of its pieces.
        EXPECT_EQ(WithLabel(SegmentsOf(source), "APP2 ICC_PROFILE").size(), 9u);

        const auto stamped = Stamp(source, SettingsFor(Placement::InNewPath, folder / "out"));
        ASSERT_FALSE(stamped.empty());
        const auto after = ExifToolTags(stamped);

        // The names from both sides are joined so that a tag the stamper adds is noticed as well
        // as one it loses.
        std::set<std::string> names;
        for (const auto& tags : {before, after}) {
            for (const auto& [name, values] : tags) {
                names.insert(name);
            }
        }
        std::string unexpected;
        std::string allowed;
        for (const auto& name : names) {
            // A tag that is missing becomes an empty list, while a tag that is present has at
            // least one entry. Losing a tag therefore differs from keeping it with an empty value.
            const auto was = before.contains(name) ? before.at(name) : std::vector<std::string>{};
            const auto now = after.contains(name) ? after.at(name) : std::vector<std::string>{};
            if (was != now) {
                // Every difference is written down, but only those in unexpected fail the test.
                auto& report = TagsThatMayDiffer.contains(name) ? allowed : unexpected;
                report += "  " + name + ": " + Joined(was) + "  ->  " + Joined(now) + "\n";
            }
        }
        std::string allowedList;
        for (const auto& name : TagsThatMayDiffer) {
            allowedList += " " + name;
        }
        EXPECT_TRUE(unexpected.empty()) << "tags that changed:\n"
                                        << unexpected << "tags allowed to change:" << allowedList
                                        << "\nthey changed like this:\n"
                                        << allowed;
        // Shown on every run, so that the differences stay in view.
        std::cout << "[ " << c.photo << " ] tags that changed, all allowed:\n" << allowed;

        // exiftool prints binary values by length only: the bytes themselves must match too.
        const auto sourceSegments = SegmentsOf(source);
        const auto outputSegments = SegmentsOf(stamped);
        EXPECT_TRUE(Same(sourceSegments, outputSegments)) << "source:\n"
                                                          << Listing(sourceSegments) << "output:\n"
                                                          << Listing(outputSegments);
        // Two lists that both lack a kind of segment would compare equal, so each kind is also
        // required to be in the source.
        for (const auto* label : {"APP1 Exif", "APP1 http://ns.adobe.com/xap/1.0/",
                                  "APP2 ICC_PROFILE", "APP13 Photoshop 3.0", "COM"}) {
            const auto was = WithLabel(sourceSegments, label);
            EXPECT_FALSE(was.empty()) << label;
            EXPECT_TRUE(Same(was, WithLabel(outputSegments, label))) << label;
        }
        ExpectBaselineYCbCr420(stamped);
    }
}

TEST(OutputFidelity, EveryAppAndCommentSegmentIsCarriedInOrderExceptTheAdobeOne) {
    struct Case {
        const char* photo;
        // Labels in the order of the source, one for each segment, so a profile in nine pieces is
        // listed nine times.
        std::vector<std::string> dropped;  // the source's segments missing from the output
    };
    const Case cases[] = {
        {"drewnoakes/Android Depth Map.jpg", {}},           // extended XMP in nine APP1, then JFIF
        {"drewnoakes/Kodak DC240.jpg", {}},                 // APP3 Meta
        {"drewnoakes/Casio QV-7000SX.jpg", {}},             // JFIF, an APP1 that is not EXIF
        {"ianare/HMD_Nokia_8.3_5G.jpg", {}},                // APP1 before APP0
        {"drewnoakes/Nikon D70.jpg", {}},                   // APP13 after the frame header
        {"drewnoakes/Nokia 3110c (Mobile Phone).jpg", {}},  // an APP2 with no signature
        {"drewnoakes/Nikon E885.jpg", {"APP14 Adobe"}},
        {"drewnoakes/Panasonic DMC-LC70 (Lumix).jpg", {"APP14 Adobe"}},  // progressive
        {"drewnoakes/Photoshop (3).jpg", {"APP14 Adobe"}},               // its sRGB profile stays
        // YCCK turned RGB: its CMYK profile, in nine segments, no longer describes the pixels.
        {"drewnoakes/Multiple ICC segments.jpg",
         {"APP2 ICC_PROFILE", "APP2 ICC_PROFILE", "APP2 ICC_PROFILE", "APP2 ICC_PROFILE",
          "APP2 ICC_PROFILE", "APP2 ICC_PROFILE", "APP2 ICC_PROFILE", "APP2 ICC_PROFILE",
          "APP2 ICC_PROFILE", "APP14 Adobe"}},
    };
    TempFolder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photo);
        const auto stamped =
            Stamp(SharedPhoto(c.photo), SettingsFor(Placement::InNewPath, temp.Path()));
        ASSERT_FALSE(stamped.empty());
        const auto source = SegmentsOf(SharedPhoto(c.photo));
        const auto output = SegmentsOf(stamped);

        // The output must be the source's list with some segments left out.
        std::vector<std::string> skipped;
        // Both lists are walked once. With source A, B, C and output A, C, A matches, B is skipped
        // and C matches, so matched ends at 2, the output's size. With output A, X, C the walk
        // sticks at X: matched stays 1 and both B and C are skipped.
        size_t matched = 0;
        for (const auto& segment : source) {
            // The bound is tested first: once the output is used up, the remaining source segments
            // are all skipped.
            if (matched < output.size() && Same(segment, output[matched])) {
                ++matched;
            } else {
                skipped.push_back(Label(segment));
            }
        }
        EXPECT_EQ(matched, output.size()) << "source:\n"
                                          << Listing(source) << "output:\n"
                                          << Listing(output);
        // The check above would accept an output that had lost all its segments. This one pins
        // down exactly which may go.
        EXPECT_EQ(skipped, c.dropped);
        ExpectBaselineYCbCr420(stamped);
    }
}

// ---------------------------------------------------------------------------------------------
// Pixels

// djpeg -dct int | cjpeg -quality 90: the picture a stamped photo must match outside its stamp.
fs::path ReferenceJpeg(const fs::path& source, const fs::path& folder) {
    // The name is fixed, so a second call with the same folder overwrites the first reference.
    const auto reference = folder / "reference.jpg";
    // Only pixels pass through the pipe, so the reference has the picture but none of the source's
    // metadata.
    RunToSuccess("djpeg -dct int " + ShellQuote(source.string()) + " | cjpeg -quality 90 > " +
                 ShellQuote(reference.string()));
    return reference;
}

TEST(OutputFidelity, WithNothingDrawnTheOutputIsDjpegThenCjpegToTheByte) {
    const char* photos[] = {
        "drewnoakes/Sony DSC-HX5V (2).jpg",  // 4:2:2, 730x547: neither side a multiple of 16
        "drewnoakes/Photoshop (3).jpg",      // 4:4:4 with an Adobe segment
        "drewnoakes/Casio QV-7000SX.jpg",    // 4:2:0
        "ianare/32-lens_data.jpeg",          // progressive: block smoothing must match djpeg's
    };
    for (const auto* photo : photos) {
        SCOPED_TRACE(photo);
        TempFolder temp;
        auto settings = SettingsFor(Placement::InNewPath, temp / "out");
        // With no items there is nothing to draw, yet the photo still goes through the decode and
        // the re-encode.
        settings.Template.ItemCount = 0;
        const auto stamped = Stamp(SharedPhoto(photo), settings);
        ASSERT_FALSE(stamped.empty());
        const auto reference = ReferenceJpeg(SharedPhoto(photo), temp.Path());

        const auto ours = DecodeRgb(stamped);
        const auto theirs = DecodeRgb(reference);
        ASSERT_EQ(ours.Width, theirs.Width);
        ASSERT_EQ(ours.Height, theirs.Height);
        EXPECT_EQ(CountDifferingPixels(ours, theirs), 0u);

        // Equal pixels do not prove equal coding, so the tables and the scan are compared as bytes
        // too, with the metadata left out by SplitJpeg.
        const auto ourParts = SplitJpeg(ReadBytes(stamped));
        const auto theirParts = SplitJpeg(ReadBytes(reference));
        // If both scans were empty they would compare equal and the test would pass without having
        // compared anything.
        ASSERT_FALSE(theirParts.Scan.empty());
        // EXPECT_TRUE on the comparison keeps gtest from printing the contents of two long byte
        // vectors when they differ.
        EXPECT_TRUE(ourParts.Tables == theirParts.Tables)
            << "quantisation, frame or Huffman tables";
        EXPECT_TRUE(ourParts.Scan == theirParts.Scan)
            << "scan data: " << ourParts.Scan.size() << " bytes against " << theirParts.Scan.size();
    }
}

struct PixelBox {
    int X0 = 0;
    int Y0 = 0;
    int X1 = 0;  // exclusive
    int Y1 = 0;

    // This is also true of the box DifferingBox returns when no pixel differs, since its corners
    // are then still crossed.
    bool Empty() const { return X1 <= X0 || Y1 <= Y0; }
    // Right and bottom edges are exclusive, so boxes that merely touch do not meet: with X1 = 16,
    // a block starting at x0 = 16 is outside.
    bool Meets(int x0, int y0, int x1, int y1) const {
        return x0 < X1 && X0 < x1 && y0 < Y1 && Y0 < y1;
    }
};

PixelBox DifferingBox(const RgbImage& a, const RgbImage& b) {
    // The corners start crossed, so the first differing pixel sets all four: (10, 20) gives 10,
    // 20, 11, 21. Later ones can only widen the box. Both images must have the same size, since b
    // is read at a's coordinates.
    PixelBox box{a.Width, a.Height, 0, 0};
    for (int y = 0; y < a.Height; ++y) {
        for (int x = 0; x < a.Width; ++x) {
            if (!std::equal(a.At(x, y), a.At(x, y) + 3, b.At(x, y))) {
                box = {std::min(box.X0, x), std::min(box.Y0, y), std::max(box.X1, x + 1),
                       std::max(box.Y1, y + 1)};
            }
        }
    }
    return box;
}

// Out to whole MCUs, then one MCU more on every side.
PixelBox GrownToMcus(const PixelBox& box, int mcuWidth, int mcuHeight) {
    // With 16-pixel MCUs, X0 = 37 goes down to 32 and then to 16, and X1 = 50 goes up to 64 and
    // then to 80. Near the photo's edge the result may be negative or lie past the picture, which
    // does no harm because it is only used in Meets.
    return {box.X0 / mcuWidth * mcuWidth - mcuWidth, box.Y0 / mcuHeight * mcuHeight - mcuHeight,
            (box.X1 + mcuWidth - 1) / mcuWidth * mcuWidth + mcuWidth,
            (box.Y1 + mcuHeight - 1) / mcuHeight * mcuHeight + mcuHeight};
}

// Two outputs of the stamper, one with an empty template, show where the stamp lies. The stamped
// one is then compared, coefficient by coefficient, with the reference made by the external tools.
TEST(OutputFidelity, TheStampChangesOnlyTheBlocksUnderIt) {
    const auto photo = SharedPhoto("drewnoakes/Sony DSC-HX5V (2).jpg");
    TempFolder temp;
    auto emptySettings = SettingsFor(Placement::InNewPath, temp / "empty");
    emptySettings.Template.ItemCount = 0;
    const auto unstamped = Stamp(photo, emptySettings);
    const auto stamped = Stamp(photo, SettingsFor(Placement::InNewPath, temp / "stamped"));
    ASSERT_FALSE(unstamped.empty());
    ASSERT_FALSE(stamped.empty());
    const auto reference = ReferenceJpeg(photo, temp.Path());

    // Both files come from the same source through the same stamper and differ only in the
    // template, so the pixels that differ mark the stamp.
    const auto drawn = DifferingBox(DecodeRgb(unstamped), DecodeRgb(stamped));
    ASSERT_FALSE(drawn.Empty()) << "the stamp changed no pixel";

    const auto ours = ReadCoefficients(stamped);
    const auto theirs = ReadCoefficients(reference);
    ASSERT_EQ(ours.Components.size(), 3u);
    ASSERT_EQ(theirs.Components.size(), 3u);
    const auto stampArea = GrownToMcus(drawn, 8 * ours.MaxH, 8 * ours.MaxV);

    int outside = 0;
    int differingOutside = 0;
    int differingInside = 0;
    std::string firstDifferences;
    for (size_t c = 0; c < 3; ++c) {
        const auto& our = ours.Components[c];
        const auto& their = theirs.Components[c];
        // The loops run over our block counts and index their blocks with them, so unequal sizes
        // must stop the test here.
        ASSERT_EQ(our.WidthInBlocks, their.WidthInBlocks);
        ASSERT_EQ(our.HeightInBlocks, their.HeightInBlocks);
        // For 4:2:0 a luma block covers 8 * 2 / 2 = 8 pixels and a chroma block 8 * 2 / 1 = 16.
        // Chroma block (3, 2) thus spans x 48 to 64 and y 32 to 48.
        const int blockWidth = 8 * ours.MaxH / our.H;  // in image pixels
        const int blockHeight = 8 * ours.MaxV / our.V;
        for (int by = 0; by < our.HeightInBlocks; ++by) {
            for (int bx = 0; bx < our.WidthInBlocks; ++bx) {
                const bool same = std::equal(our.Block(bx, by), our.Block(bx, by) + DCTSIZE2,
                                             their.Block(bx, by));
                const bool inside = stampArea.Meets(bx * blockWidth, by * blockHeight,
                                                    (bx + 1) * blockWidth, (by + 1) * blockHeight);
                // Counts all blocks outside the stamp area, equal or not, for the check at the end
                // that enough of the photo was compared.
                outside += !inside;
                // The increment sits in the second condition, so every differing block outside is
                // counted, while the limit of five only holds back the text.
                if (!same && inside) {
                    ++differingInside;
                } else if (!same && ++differingOutside <= 5) {
                    firstDifferences += "  component " + std::to_string(c) + " block (" +
                                        std::to_string(bx) + ", " + std::to_string(by) + ")\n";
                }
            }
        }
    }
    EXPECT_EQ(differingOutside, 0) << "stamp area " << stampArea.X0 << "," << stampArea.Y0 << " to "
                                   << stampArea.X1 << "," << stampArea.Y1 << "; first blocks:\n"
                                   << firstDifferences;
    // Shows that the comparison can see a change at all: the stamp must appear in the coefficients
    // it was drawn over.
    EXPECT_GT(differingInside, 0);
    // A 730x547 picture in 4:2:0 has 92 * 69 luma blocks and twice 46 * 35 chroma blocks, 9568 in
    // all.
    EXPECT_GT(outside, 1000)
        << "the stamp area covers nearly the whole photo; the test proves little";
}

// ---------------------------------------------------------------------------------------------
// MPF

TEST(OutputFidelity, MpfPreviewIsCarriedAndPointsRightAfterTheStampedImage) {
    const auto photo = SharedPhoto("drewnoakes/Panasonic Lumix DMC-LX7.jpg");
    constexpr size_t PreviewSize = 718934;
    TempFolder temp;
    const auto stamped = Stamp(photo, SettingsFor(Placement::InNewPath, temp.Path()));
    ASSERT_FALSE(stamped.empty());

    const auto preview = [](const fs::path& file) {
        // -b writes the raw image to standard output, so the captured text is the preview's bytes.
        return RunCommand("exiftool -b -MPImage2:PreviewImage " + ShellQuote(file.string())).Output;
    };
    const auto sourcePreview = preview(photo);
    // Fatal, because the boundary computed below rests on this size.
    ASSERT_EQ(sourcePreview.size(), PreviewSize);
    EXPECT_TRUE(preview(stamped) == sourcePreview) << "the preview's bytes changed";

    const auto output = ReadBytes(stamped);
    ASSERT_GT(output.size(), PreviewSize);
    // The preview is taken to be the last bytes of the file, and the checks that follow test this:
    // an EOI marker (FF D9) must come right before it. The assertion above keeps the unsigned
    // subtraction from wrapping.
    const size_t primarySize = output.size() - PreviewSize;
    EXPECT_EQ(output[primarySize - 2], 0xFF);
    EXPECT_EQ(output[primarySize - 1], 0xD9)
        << "the stamped image does not end where the preview starts";

    // exiftool gives MPImageStart from the start of the file.
    const auto tags = ExifToolTags(stamped);
    // A missing tag gives "(absent)", which fails its comparison with a readable message, where
    // at() alone would throw.
    const auto first = [&](const std::string& tag) {
        return tags.contains(tag) ? tags.at(tag).front() : std::string("(absent)");
    };
    // Re-encoding changes the length of the first image, so its stored length and the start of the
    // second must both agree with the new file.
    EXPECT_EQ(first("MPImage1:MPImageLength"), std::to_string(primarySize));
    EXPECT_EQ(first("MPImage1:MPImageStart"), "0");
    EXPECT_EQ(first("MPImage2:MPImageStart"), std::to_string(primarySize));
    EXPECT_EQ(first("MPImage2:MPImageLength"), std::to_string(PreviewSize));
    EXPECT_EQ(first("MPF0:NumberOfImages"), "2");
}

// ---------------------------------------------------------------------------------------------
// JFIF

TEST(OutputFidelity, TheOutputHasAJfifHeaderOnlyWhenTheSourceHadOne) {
    struct Case {
        const char* photo;
        bool jfif;
        int unit;  // 0 none (aspect ratio only), 1 dots per inch
        int xDensity;
        int yDensity;
    };
    const Case cases[] = {
        {"drewnoakes/Casio QV-7000SX.jpg", true, 0, 1, 1},
        {"drewnoakes/Sony DSC-HX5V (2).jpg", true, 1, 72, 72},
        {"drewnoakes/Nikon E885.jpg", true, 1, 72, 72},  // JFIF beside an Adobe segment
        {"drewnoakes/Apple iPhone 5.jpg", false, 0, 0, 0},
    };
    TempFolder temp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.photo);
        const auto stamped =
            Stamp(SharedPhoto(c.photo), SettingsFor(Placement::InNewPath, temp.Path()));
        ASSERT_FALSE(stamped.empty());
        const auto frame = FrameOf(stamped);
        EXPECT_EQ(frame.SawJfif, c.jfif);
        if (c.jfif) {
            EXPECT_EQ(frame.DensityUnit, c.unit);
            EXPECT_EQ(frame.XDensity, c.xDensity);
            EXPECT_EQ(frame.YDensity, c.yDensity);
        }
        // libjpeg's flag tells only that a JFIF header was seen. Counting the segments also
        // catches a second one.
        EXPECT_EQ(WithLabel(SegmentsOf(stamped), "APP0 JFIF").size(), c.jfif ? 1u : 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// Colour spaces

// The mean colour of a square well away from the stamp, which sits low on the left.
uint32_t TopRightColour(const RgbImage& image, int size) {
    // The image must be at least size pixels wide and high, because x starts at Width - size.
    uint64_t sums[3] = {0, 0, 0};
    for (int y = 0; y < size; ++y) {
        for (int x = image.Width - size; x < image.Width; ++x) {
            for (int c = 0; c < 3; ++c) {
                sums[c] += image.At(x, y)[c];
            }
        }
    }
    uint32_t colour = 0;
    for (const auto sum : sums) {
        // Adding half the pixel count before dividing rounds to nearest: for size 32 that is 512
        // out of 1024. Red is shifted in first and ends up on top, so the result reads as
        // 0xRRGGBB.
        colour = (colour << 8) | static_cast<uint32_t>((sum + size * size / 2) / (size * size));
    }
    return colour;
}

int LargestChannelGap(uint32_t a, uint32_t b) {
    int gap = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // The casts to int let the difference go below zero before abs. For 0x3366CC and 0x3568C9
        // the gaps are 3, 2 and 2, so the result is 3.
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                     static_cast<int>((b >> shift) & 0xFF)));
    }
    return gap;
}

TEST(OutputFidelity, CmykBecomesRgbOfTheSameColourWithoutItsProfile) {
    constexpr uint32_t Colour = 0x3366CC;
    struct Case {
        SyntheticKind kind;
        const char* name;
        bool adobe;  // Adobe CMYK stores its inks inverted
    };
    const Case cases[] = {
        {SyntheticKind::Cmyk, "plain.jpg", false},
        {SyntheticKind::AdobeCmyk, "adobe.jpg", true},
    };
    TempFolder temp;
    const auto profile = ExtractIccProfile(temp.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto source = temp / c.name;
        WriteFlatJpeg(source, 160, 120, c.kind, Colour);
        // The profile is put in so that its removal can be seen. The assertion on APP2 below
        // confirms that it got there.
        ASSERT_TRUE(RunToSuccess("exiftool -q -overwrite_original " +
                                 ShellQuote("-ICC_Profile<=" + profile.string()) + " " +
                                 ShellQuote(source.string())));
        const auto sourceFrame = FrameOf(source);
        // These check the fixture: with another number of components, or the wrong Adobe flag, the
        // case would not test the conversion it stands for.
        ASSERT_EQ(sourceFrame.Components, 4);
        ASSERT_EQ(sourceFrame.SawAdobe, c.adobe);
        ASSERT_FALSE(WithLabel(SegmentsOf(source), "APP2 ICC_PROFILE").empty());

        const auto stamped = Stamp(source, SettingsFor(Placement::NearOrig, temp.Path()));
        ASSERT_FALSE(stamped.empty());
        ExpectBaselineYCbCr420(stamped);
        const auto segments = SegmentsOf(stamped);
        EXPECT_TRUE(WithLabel(segments, "APP2 ICC_PROFILE").empty()) << Listing(segments);
        EXPECT_TRUE(WithLabel(segments, "APP14 Adobe").empty()) << Listing(segments);

        const auto colour = TopRightColour(DecodeRgb(stamped), 32);
        // The colour passes through a conversion from inks and a lossy encode, so each channel may
        // be off by a few steps.
        EXPECT_LE(LargestChannelGap(colour, Colour), 4) << std::hex << "got " << colour;
    }
}

TEST(OutputFidelity, AGreyPhotoIsStampedInGrey) {
    constexpr int Background = 0x20;
    TempFolder temp;
    const auto source = temp / "grey.jpg";
    WriteFlatJpeg(source, 320, 240, SyntheticKind::Grey, 0x202020);
    ASSERT_EQ(FrameOf(source).Components, 1);
    auto settings = SettingsFor(Placement::NearOrig, temp.Path());
    // A colour with unequal channels on purpose: if it were drawn unconverted, coloured pixels
    // would show. Its luma is 0.299 * 255 + 0.587 * 128, about 151.
    settings.ColorRgb = 0xFF8000;
    settings.AutoSizeAmount = "5";  // a stamp large enough to have solid strokes

    const auto stamped = Stamp(source, settings);
    ASSERT_FALSE(stamped.empty());
    ExpectBaselineYCbCr420(stamped);
    const auto image = DecodeRgb(stamped);
    size_t colouredPixels = 0;
    int brightest = 0;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            const auto* pixel = image.At(x, y);
            // No tolerance is needed. Grey is stored with both chroma components neutral, and
            // those decode to exactly equal red, green and blue.
            colouredPixels += pixel[0] != pixel[1] || pixel[1] != pixel[2];
            // One channel is enough, as the check for coloured pixels requires all three to be
            // equal.
            brightest = std::max(brightest, static_cast<int>(pixel[0]));
        }
    }
    EXPECT_EQ(colouredPixels, 0u);
    // #FF8000 as grey is about 151; the background is 32.
    EXPECT_GT(brightest, Background + 64) << "the stamp hardly shows";
}

}  // namespace
}  // namespace stampora
