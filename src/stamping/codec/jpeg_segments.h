#pragma once

#include <span>
#include <vector>

#include "stamping/codec/decoded_photo.h"
#include "stamping/codec/jpeg_errors.h"

namespace stampora {

// A source's APPn and COM segments, from libjpeg's reading into ours and from ours into a new
// file; and where libjpeg's reading of a file stands.

// Call before jpeg_read_header: libjpeg then keeps every APPn and COM segment whole.
void KeepAllSegments(jpeg_decompress_struct& info);

// The segments kept, in the file's order.
void CopySegments(const jpeg_decompress_struct& info, std::vector<JpegSegment>& segments);

// How far libjpeg has read a file in memory: once it has read the whole picture, just after its
// end marker.
size_t BytesRead(const jpeg_decompress_struct& info, size_t fileSize);

// Call after jpeg_start_compress or jpeg_write_coefficients, before the picture's data.
void WriteSegments(jpeg_compress_struct& info, std::span<const JpegSegment> segments);

}  // namespace stampora
