#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "stamping/codec/jpeg_errors.h"
#include "stamping/result.h"

namespace stampora {

// Compresses into `output`, whose capacity then serves the next photo. `steps` sets the new
// compressor up and writes the picture; the compression is then finished. libjpeg's errors and a
// failed allocation become the photo's failure, and the compressor is destroyed either way.
Result<> CompressIntoVector(std::vector<uint8_t>& output,
                            const std::function<void(jpeg_compress_struct&)>& steps);

}  // namespace stampora
