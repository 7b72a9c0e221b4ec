/*
 * Carries APPn and COM segments between libjpeg's marker list and the program's own vectors, and
 * tells how much of a file in memory has been read.
 */
#include "stamping/codec/jpeg_segments.h"

namespace stampora {

void KeepAllSegments(jpeg_decompress_struct& info) {
    for (int marker = JPEG_APP0; marker <= JPEG_APP0 + 15; ++marker) {
        // A segment holds at most 65533 bytes of data, so this limit cuts none short.
        jpeg_save_markers(&info, marker, 0xFFFF);
    }
    jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
}

void CopySegments(const jpeg_decompress_struct& info, std::vector<JpegSegment>& segments) {
    segments.clear();
    for (auto* marker = info.marker_list; marker != nullptr; marker = marker->next) {
        segments.push_back({marker->marker, std::vector<uint8_t>(
                                                marker->data, marker->data + marker->data_length)});
    }
}

size_t BytesRead(const jpeg_decompress_struct& info, size_t fileSize) {
    // Holds for a source that has the whole file in one buffer: 1000 bytes with 40 unread gives
    // 960.
    return fileSize - info.src->bytes_in_buffer;
}

void WriteSegments(jpeg_compress_struct& info, std::span<const JpegSegment> segments) {
    for (const auto& segment : segments) {
        jpeg_write_marker(&info, segment.Marker, segment.Data.data(),
                          static_cast<unsigned int>(segment.Data.size()));
    }
}

}  // namespace stampora
