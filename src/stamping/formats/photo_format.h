#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stamping/codec/decoded_photo.h"
#include "stamping/date/exif_fields.h"
#include "stamping/drawing/draw_stamp.h"
#include "stamping/lossless/lossless_stamp.h"
#include "stamping/result.h"

namespace stampora {

// One photo format, read into what the road of a photo needs, whatever the file: the picture as
// pixels, its metadata as the JPEG segments the stamped photo carries, the EXIF fields its date
// comes from, how it is turned for viewing, and whether it can be stamped in its own coding. The
// road asks the format once per step of a photo, never per row or pixel; a format keeps no state
// of its own, so one serves every thread.
class PhotoFormat {
  public:
    virtual ~PhotoFormat() = default;

    // Whether the bytes are a file of this format, told by their content alone.
    virtual bool CanRead(std::span<const uint8_t> file) const = 0;

    // The picture's size, its metadata segments and the damage worked around, but no pixels.
    virtual Result<> ReadHeader(std::span<const uint8_t> file, DecodedPhoto& photo) const = 0;

    // The whole picture at full size, with what ReadHeader gives. The photo's buffers are reused.
    virtual Result<> Read(std::span<const uint8_t> file, DecodedPhoto& photo) const = 0;

    // The whole picture at a reduced size whose longer side still reaches the one asked for where
    // the format can decode it so more quickly, else at full size: a look for the screen.
    virtual Result<> ReadReduced(std::span<const uint8_t> file, int32_t longerSide,
                                 DecodedPhoto& photo) const = 0;

    // Whether the stamped JPEG may take the photo's own file when overwrite is chosen: a photo
    // of another format keeps its file, and its JPEG goes beside it.
    virtual bool CanBeReplacedByItsStamp() const = 0;

    // The EXIF fields stamping reads (the dates, the orientation), from the photo's metadata.
    virtual ExifFields Exif(const DecodedPhoto& photo) const = 0;

    // How the pixels Read gives must be turned to stand as a viewer shows them: the EXIF
    // Orientation, 1 to 8 (1: as they are). A format whose reader turns the pixels itself says 1.
    virtual int Orientation(const ExifFields& exif) const = 0;

    // What the file holds after its picture that goes after the stamped JPEG's.
    virtual void CarryAfterPicture(std::span<const uint8_t> file, const DecodedPhoto& photo,
                                   std::vector<uint8_t>& output) const = 0;

    // The stamp put in the photo's own coding, block for block, and taken off again (see
    // lossless_stamp.h). A format that cannot be kept so in a JPEG answers Unserved: the photo
    // is then decoded and encoded again, with a warning.
    virtual Result<LosslessPath> StampLosslessly(std::span<const uint8_t> file,
                                                 const std::u16string& text,
                                                 StampPlacement placement, const StampFont& font,
                                                 LosslessPaths paths, DecodedPhoto& region,
                                                 std::vector<uint8_t>& output,
                                                 std::vector<std::string>& damage) const = 0;
    virtual Result<LosslessPath> TakeStampOff(std::span<const uint8_t> file,
                                              std::vector<uint8_t>& output,
                                              LosslessPaths paths) const = 0;
};

// The format of a photo's bytes, by their content, not their name. Bytes that no format claims
// go to the JPEG reader, whose failure says what is wrong with them.
const PhotoFormat& FormatOf(std::span<const uint8_t> file);

}  // namespace stampora
