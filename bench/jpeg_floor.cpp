// The floor for the benchmark: libjpeg-turbo alone decoding each photo to RGB and encoding it
// again at quality 90, with the stamper's settings, in one process and writing each result.
// Usage: jpeg_floor OUTPUT_FOLDER PHOTO...
#include <cstdio>  // jpeglib.h needs it first

#include <jpeglib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

std::vector<unsigned char> DecodeRgb(const std::vector<unsigned char>& file, JDIMENSION& width,
                                     JDIMENSION& height) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    // A libjpeg error goes to the standard handler, which prints it and exits the process, so
    // these calls have no failure to check.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    // The output settings go between reading the header, which fills in the defaults, and
    // starting, which fixes them and computes the output size.
    info.out_color_space = JCS_RGB;
    info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    // The cast widens the product before it can wrap: 40000 by 40000 pixels need 4.8 billion
    // bytes, more than a 32-bit product holds.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    // jpeg_read_scanlines advances output_scanline, which ends the loop.
    while (info.output_scanline < height) {
        JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

void EncodeToFile(const std::vector<unsigned char>& pixels, JDIMENSION width, JDIMENSION height,
                  const std::filesystem::path& path) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the output itself and grows it as needed; buffer and
    // size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set before them; they also reset the
    // quality, so 90 is set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        JSAMPROW row = const_cast<unsigned char*>(pixels.data()) +
                       static_cast<size_t>(info.next_scanline) * width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(size));
    // Destroying the compressor leaves the memory-destination buffer to the caller, who frees it
    // once it is written.
    std::free(buffer);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: jpeg_floor OUTPUT_FOLDER PHOTO...\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};
        JDIMENSION width = 0, height = 0;
        const auto pixels = DecodeRgb(file, width, height);
        EncodeToFile(pixels, width, height, output / std::filesystem::path(argv[i]).filename());
    }
    return 0;
}
