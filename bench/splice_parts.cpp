// Where a splice's time goes, against libjpeg-turbo's own reading of the coefficients: for each
// photo in memory, the median of several runs of finding the scan's markers, of walking its
// data to the last MCU row, and of jpeg_read_coefficients. Usage: splice_parts PHOTO...
#include <cstdio>  // jpeglib.h needs it first

#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <vector>

#include "stamping/codec/baseline_scan.h"
#include "stamping/lossless/scan_splice.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Work>
double MedianMs(Work work) {
    std::vector<double> times;
    for (int run = 0; run < 7; ++run) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void ReadCoefficients(const std::vector<unsigned char>& file) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    jpeg_read_coefficients(&info);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
}

}  // namespace

int main(int argc, char** argv) {
    double markers = 0, walk = 0, libjpeg = 0;
    int served = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};
        auto splice = stampora::ScanSplice::Read(file);
        if (!splice) {
            continue;
        }
        ++served;
        const auto& layout = (*splice)->Layout();
        markers += MedianMs([&] { (void)stampora::ReadBaselineScan(file); });
        walk += MedianMs([&] {
            (void)(*splice)->Blocks(0, layout.McuRows() - 1, layout.McuColumns(), 1);
        });
        libjpeg += MedianMs([&] { ReadCoefficients(file); });
    }
    std::printf("%d photos: markers %.1f ms, walk to the last row %.1f ms, "
                "jpeg_read_coefficients %.1f ms\n", served, markers, walk, libjpeg);
}
