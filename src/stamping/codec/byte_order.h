#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace stampora {

// Whole numbers of 1 to 4 bytes as files store them: big-endian in JPEG's own fields and our
// records, in the block's own byte order in EXIF-style blocks (MPF). The bytes must be there.
enum class ByteOrder { BigEndian, LittleEndian };

uint32_t ReadNumber(std::span<const uint8_t> bytes, size_t at, int width,
                    ByteOrder order = ByteOrder::BigEndian);

void WriteNumber(std::span<uint8_t> bytes, size_t at, int width, uint32_t value,
                 ByteOrder order = ByteOrder::BigEndian);

// Appends the number, big-endian.
void AppendNumber(std::vector<uint8_t>& bytes, int width, uint32_t value);

}  // namespace stampora
