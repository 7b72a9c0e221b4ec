#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "stamping/result.h"

namespace stampora {

// What a file is, judged cheaply before it is read whole: by the first bytes of a file named by
// itself, and by the names of the picture kinds the program does not take.

// True when the file starts as a JPEG or a HEIF photo does; nothing when it cannot be read
// without moving its access time.
std::optional<bool> StartsAsPhoto(const std::filesystem::path& file);

// The kind of picture a name ends in when it is not one the program takes: "PNG", "HEIC",
// "CR2"... in capitals; nothing for a JPEG's name or any other.
std::optional<std::string> OtherPictureKind(const std::filesystem::path& file);

// Why an item of the list that is a file gives no photo: it is not there, or it is not a JPEG.
// A photo's name (photo_kinds.h) is taken as a photo, as is any file that starts as one
// whatever its name; one that cannot be read is left to the reading, which says why.
std::optional<Error> FileItemProblem(const std::filesystem::path& file);

}  // namespace stampora
