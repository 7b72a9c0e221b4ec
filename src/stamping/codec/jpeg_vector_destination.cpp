/*
 * Runs a compression whose output goes straight into a vector. CompressIntoVector creates the
 * libjpeg object, lets the caller's steps configure and feed it, and finishes the file. Meanwhile
 * the vector's size is the room available, not the amount written; only FinishOutput cuts it to
 * length, so the contents mean nothing after a failure.
 */
#include "stamping/codec/jpeg_vector_destination.h"

#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>

namespace stampora {

namespace {

// A libjpeg destination that grows a vector. The manager comes first, so libjpeg's pointer to it
// is a pointer to the whole.
struct VectorDestination {
    jpeg_destination_mgr Manager{};
    std::vector<uint8_t>* Output = nullptr;
};

constexpr size_t InitialOutputSize = size_t{1} << 16;  // grows by doubling; a buffer reused keeps its size
// The cast in OutputOf is valid only while this holds.
static_assert(std::is_standard_layout_v<VectorDestination>);

std::vector<uint8_t>& OutputOf(j_compress_ptr info) {
    return *reinterpret_cast<VectorDestination*>(info->dest)->Output;
}

void StartOutput(j_compress_ptr info) {
    auto& output = OutputOf(info);
    output.resize(std::max(output.capacity(), InitialOutputSize));
    info->dest->next_output_byte = output.data();
    info->dest->free_in_buffer = output.size();
}

boolean GrowOutput(j_compress_ptr info) {
    auto& output = OutputOf(info);
    const size_t used = output.size();
    // libjpeg calls this when the buffer is full, so all of it counts as used: 65,536 bytes become
    // 131,072 and writing goes on at 65,536. Resizing may move the data, so the pointer is taken
    // afresh.
    output.resize(used * 2);
    info->dest->next_output_byte = output.data() + used;
    info->dest->free_in_buffer = output.size() - used;
    return TRUE;
}

void FinishOutput(j_compress_ptr info) {
    auto& output = OutputOf(info);
    // A size of 131,072 with 31,072 free leaves 100,000 bytes.
    output.resize(output.size() - info->dest->free_in_buffer);
}

void WriteIntoVector(jpeg_compress_struct& info, VectorDestination& destination,
                     std::vector<uint8_t>& output) {
    destination.Output = &output;
    destination.Manager.init_destination = StartOutput;
    destination.Manager.empty_output_buffer = GrowOutput;
    destination.Manager.term_destination = FinishOutput;
    info.dest = &destination.Manager;
}

}  // namespace

Result<> CompressIntoVector(std::vector<uint8_t>& output,
                            const std::function<void(jpeg_compress_struct&)>& steps) {
    // Declared outside the try block, with the error handler, because libjpeg points to both until
    // owner destroys the object.
    VectorDestination destination;
    JpegErrorHandler errors;
    jpeg_compress_struct info{};
    InstallJpegErrorHandler(info, errors);
    try {
        jpeg_create_compress(&info);
        std::unique_ptr<jpeg_compress_struct, CompressDeleter> owner(&info);
        WriteIntoVector(info, destination, output);
        steps(info);
        jpeg_finish_compress(&info);
    } catch (const JpegError& error) {
        return Error{.Kind = ErrorKind::CannotEncode, .Detail = error.what()};
    } catch (const std::bad_alloc&) {
        return Error{.Kind = ErrorKind::OutOfMemory};
    }
    return {};
}

}  // namespace stampora
