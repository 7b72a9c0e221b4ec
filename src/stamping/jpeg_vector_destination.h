#pragma once

#include <cstdint>
#include <vector>

#include "stamping/jpeg_errors.h"

namespace stampora {

// A libjpeg destination that grows a vector, so that its capacity serves the next photo.
// The manager comes first, so libjpeg's pointer to it is a pointer to the whole.
struct VectorDestination {
    jpeg_destination_mgr Manager{};
    std::vector<uint8_t>* Output = nullptr;
};

// Makes the compressor write into the vector; the destination must outlive the compression.
void WriteIntoVector(jpeg_compress_struct& info, VectorDestination& destination,
                     std::vector<uint8_t>& output);

}  // namespace stampora
