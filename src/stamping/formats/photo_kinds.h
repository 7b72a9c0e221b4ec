#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace stampora {

// The photos the program takes, known by their names and by their first bytes: JPEG, and the
// HEIF family (HEIC from phones, HEIF, Canon's and Sony's HIF, and AVIF, which libheif reads too).

// The file's name ends in the ending, given in lower case, whatever the name's letter case.
bool NameEndsWith(const std::filesystem::path& path, std::string_view ending);

// A name ending in ".jpg", ".jpeg" or ".jpe", whatever the letter case.
bool HasJpegName(const std::filesystem::path& path);
// A name ending in ".heic", ".heif", ".hif" or ".avif", whatever the letter case.
bool HasHeifName(const std::filesystem::path& path);
bool HasPhotoName(const std::filesystem::path& path);

// The bytes a JPEG file starts with (FF D8 FF).
bool StartsAsJpeg(std::span<const uint8_t> start);
// An ISO base media file whose brands say HEIF or AVIF: its first box is "ftyp", and its major
// or one of its compatible brands is an image brand. The first 64 bytes are enough to tell.
bool StartsAsHeif(std::span<const uint8_t> start);

}  // namespace stampora
