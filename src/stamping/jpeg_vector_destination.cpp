/*
 * Lets libjpeg compress into a vector: WriteIntoVector attaches the callbacks, which offer the
 * vector's full capacity, double it when full and trim it when compression finishes.
 */
#include "stamping/jpeg_vector_destination.h"

#include <algorithm>
#include <type_traits>

namespace stampora {

namespace {

constexpr size_t InitialOutputSize = size_t{1} << 20;
static_assert(std::is_standard_layout_v<VectorDestination>);

std::vector<uint8_t>& OutputOf(j_compress_ptr info) {
    // Holds only for a compressor whose dest was set by WriteIntoVector.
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
    // A full buffer means that the old size is the count of bytes written, so writing resumes
    // there after the doubling.
    const size_t used = output.size();
    output.resize(used * 2);
    info->dest->next_output_byte = output.data() + used;
    info->dest->free_in_buffer = output.size() - used;
    return TRUE;
}

void FinishOutput(j_compress_ptr info) {
    auto& output = OutputOf(info);
    output.resize(output.size() - info->dest->free_in_buffer);
}

}  // namespace

// Call it after jpeg_create_compress, which clears dest, and before jpeg_start_compress, which
// calls StartOutput.
void WriteIntoVector(jpeg_compress_struct& info, VectorDestination& destination,
                     std::vector<uint8_t>& output) {
    destination.Output = &output;
    destination.Manager.init_destination = StartOutput;
    destination.Manager.empty_output_buffer = GrowOutput;
    destination.Manager.term_destination = FinishOutput;
    info.dest = &destination.Manager;
}

}  // namespace stampora
