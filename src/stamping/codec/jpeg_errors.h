#pragma once

#include <cstdio>  // jpeglib.h needs it first

#include <jpeglib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace stampora {

// libjpeg's own error handler ends the process; this one throws instead, so that a bad photo
// is a failure of that photo alone, and it keeps warnings for the caller to report.
struct JpegErrorHandler {
    jpeg_error_mgr Manager{};
    std::vector<std::string> Warnings;
};

class JpegError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

jpeg_error_mgr* PrepareJpegErrorManager(JpegErrorHandler& handler);

// Far above any camera's photo; a damaged header can claim 65535 x 65535.
inline constexpr uint64_t MaxPixels = uint64_t{1} << 29;

struct CompressDeleter {
    void operator()(jpeg_compress_struct* info) const { jpeg_destroy_compress(info); }
};
struct DecompressDeleter {
    void operator()(jpeg_decompress_struct* info) const { jpeg_destroy_decompress(info); }
};

// Call before jpeg_create_*; the handler must outlive the libjpeg object.
template <typename JpegObject>
void InstallJpegErrorHandler(JpegObject& object, JpegErrorHandler& handler) {
    object.err = PrepareJpegErrorManager(handler);
    object.client_data = &handler;
}

}  // namespace stampora
