// The floor of lossless stamping: libjpeg-turbo alone reading each photo's coefficients and
// writing them again, the entropy decoding and encoding and nothing else, in one process and
// writing each result. Usage: jpeg_transcode_floor OUTPUT_FOLDER PHOTO...
#include <cstdio>  // jpeglib.h needs it first

#include <jpeglib.h>
#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

void Transcode(const std::vector<unsigned char>& file, const std::filesystem::path& path) {
    jpeg_decompress_struct source{};
    jpeg_error_mgr sourceErrors{};
    source.err = jpeg_std_error(&sourceErrors);
    jpeg_create_decompress(&source);
    jpeg_mem_src(&source, file.data(), file.size());
    jpeg_read_header(&source, TRUE);
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&source);

    jpeg_compress_struct output{};
    jpeg_error_mgr outputErrors{};
    output.err = jpeg_std_error(&outputErrors);
    jpeg_create_compress(&output);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&output, &buffer, &size);
    jpeg_copy_critical_parameters(&source, &output);
    if (source.progressive_mode) {
        jpeg_simple_progression(&output);
    }
    output.optimize_coding = FALSE;
    jpeg_write_coefficients(&output, coefficients);
    jpeg_finish_compress(&output);
    jpeg_destroy_compress(&output);
    jpeg_finish_decompress(&source);
    jpeg_destroy_decompress(&source);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
    std::free(buffer);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: jpeg_transcode_floor OUTPUT_FOLDER PHOTO...\n");
        return 2;
    }
    // The coefficient arrays of one photo are reused by the next, as the stamper's are.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const std::filesystem::path output = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};
        Transcode(file, output / std::filesystem::path(argv[i]).filename());
    }
    return 0;
}
