// The floor of any stamping: each photo read whole and written out again as it is, in one
// process, no decoding and no syncing to the disk. Usage: io_floor OUTPUT_FOLDER PHOTO...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: io_floor OUTPUT_FOLDER PHOTO...\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    std::filesystem::create_directories(output);
    std::vector<char> file;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        file.resize(std::filesystem::file_size(argv[i]));
        in.read(file.data(), static_cast<std::streamsize>(file.size()));
        std::ofstream(output / std::filesystem::path(argv[i]).filename(), std::ios::binary)
            .write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    return 0;
}
