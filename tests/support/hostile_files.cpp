#include "support/hostile_files.h"

#include <jpeglib.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "stamping/codec/byte_order.h"
#include "stamping/codec/jpeg_markers.h"
#include "stamping/process_photo.h"
#include "stamping/stamp_settings.h"
#include "support/test_support.h"

namespace stampora::testing {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A small camera photo with EXIF dates, maker notes, GPS and a thumbnail.
constexpr const char* BasePhoto = "drewnoakes/Sony DSC-HX5V (2).jpg";

using Segment = MarkerSegment;

Segment First(const Bytes& file, int marker) {
    for (const auto& segment : HeaderSegments(file)) {
        if (segment.Marker == marker) {
            return segment;
        }
    }
    throw std::runtime_error("the base photo has no segment " + std::to_string(marker));
}

void Put16(Bytes& file, size_t at, uint32_t value) {
    WriteNumber(file, at, 2, value);
}

// Reads and writes the numbers of a TIFF block in its own byte order.
struct Tiff {
    Bytes& File;
    size_t Start;  // of the TIFF header, inside the file
    bool Big;

    ByteOrder Order() const { return Big ? ByteOrder::BigEndian : ByteOrder::LittleEndian; }
    uint32_t Get(size_t offset, int width) const {
        return ReadNumber(File, Start + offset, width, Order());
    }
    void Set(size_t offset, int width, uint32_t value) {
        WriteNumber(File, Start + offset, width, value, Order());
    }
};

Tiff ExifOf(Bytes& file) {
    const auto app1 = First(file, 0xE1);
    const size_t start = app1.Payload + 6;  // after "Exif\0\0"
    return Tiff{file, start, file[start] == 'M'};
}

// Every entry of the first directory points its value, and the next directory, far outside.
Bytes ExifOutside(Bytes file) {
    auto tiff = ExifOf(file);
    const uint32_t ifd0 = tiff.Get(4, 4);
    const uint32_t entries = tiff.Get(ifd0, 2);
    for (uint32_t i = 0; i < entries; ++i) {
        tiff.Set(ifd0 + 2 + 12 * i + 4, 4, 0x10000000);  // a count no block can hold
        tiff.Set(ifd0 + 2 + 12 * i + 8, 4, 0x7FFFFFF0);
    }
    tiff.Set(ifd0 + 2 + 12 * entries, 4, 0x7FFFFF00);
    return file;
}

// The first directory's sub-directories and next directory all lead back to itself.
Bytes ExifLoop(Bytes file) {
    auto tiff = ExifOf(file);
    const uint32_t ifd0 = tiff.Get(4, 4);
    const uint32_t entries = tiff.Get(ifd0, 2);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t tag = tiff.Get(ifd0 + 2 + 12 * i, 2);
        if (tag == 0x8769 || tag == 0x8825) {  // the EXIF and GPS directories
            tiff.Set(ifd0 + 2 + 12 * i + 8, 4, ifd0);
        }
    }
    tiff.Set(ifd0 + 2 + 12 * entries, 4, ifd0);
    return file;
}

// 64 full APP3 segments right after the start marker.
Bytes AppChain(const Bytes& file) {
    Bytes segment = {0xFF, 0xE3, 0xFF, 0xFF};
    segment.resize(4 + 65533, 'A');
    Bytes chained(file.begin(), file.begin() + 2);
    for (int i = 0; i < 64; ++i) {
        chained.insert(chained.end(), segment.begin(), segment.end());
    }
    chained.insert(chained.end(), file.begin() + 2, file.end());
    return chained;
}

// One value of the first quantization table set to zero, which no encoder can divide by.
Bytes ZeroInQuantization(Bytes file) {
    const auto table = First(file, 0xDB);
    file[table.Payload + 1 + 5] = 0;
    return file;
}

Bytes WithFrame(Bytes file, int precision, int width, int height) {
    for (const int sof : {0xC0, 0xC1, 0xC2}) {
        for (const auto& segment : HeaderSegments(file)) {
            if (segment.Marker == sof) {
                if (precision != 0) {
                    file[segment.Payload] = static_cast<uint8_t>(precision);
                }
                if (width != 0) {
                    Put16(file, segment.Payload + 1, static_cast<uint32_t>(height));
                    Put16(file, segment.Payload + 3, static_cast<uint32_t>(width));
                }
                return file;
            }
        }
    }
    throw std::runtime_error("the base photo has no frame header");
}

void ThrowOnJpegError(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    throw std::runtime_error(message);
}

// The same coefficients and segments, arithmetic-coded.
Bytes ArithmeticCoded(const Bytes& file) {
    jpeg_error_mgr errors;
    jpeg_decompress_struct in;
    jpeg_compress_struct out;
    in.err = jpeg_std_error(&errors);
    out.err = &errors;
    errors.error_exit = ThrowOnJpegError;
    jpeg_create_decompress(&in);
    jpeg_create_compress(&out);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    try {
        jpeg_mem_src(&in, file.data(), static_cast<unsigned long>(file.size()));
        for (int marker = JPEG_APP0; marker <= JPEG_APP0 + 15; ++marker) {
            jpeg_save_markers(&in, marker, 0xFFFF);
        }
        jpeg_read_header(&in, TRUE);
        jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in);
        jpeg_copy_critical_parameters(&in, &out);
        out.arith_code = TRUE;
        out.optimize_coding = FALSE;
        out.write_JFIF_header = FALSE;
        jpeg_mem_dest(&out, &buffer, &size);
        jpeg_write_coefficients(&out, coefficients);
        for (auto* marker = in.marker_list; marker != nullptr; marker = marker->next) {
            jpeg_write_marker(&out, marker->marker, marker->data, marker->data_length);
        }
        jpeg_finish_compress(&out);
        jpeg_finish_decompress(&in);
    } catch (...) {
        jpeg_destroy_compress(&out);
        jpeg_destroy_decompress(&in);
        std::free(buffer);
        throw;
    }
    Bytes coded(buffer, buffer + size);
    std::free(buffer);
    jpeg_destroy_compress(&out);
    jpeg_destroy_decompress(&in);
    return coded;
}

// The record's first part: "STAMPORA\0", version, part, parts, then the record itself.
constexpr size_t PartHeader = 9 + 1 + 2 + 2;

Bytes ForgedRecord(Bytes stamped) {
    const auto record = First(stamped, 0xE9);
    Put16(stamped, record.Payload + PartHeader + 2, 0x7FFF);  // McuX, far right of the picture
    return stamped;
}

// The record says it has two parts, and the second never comes.
Bytes TruncatedRecord(Bytes stamped) {
    const auto record = First(stamped, 0xE9);
    Put16(stamped, record.Payload + 12, 2);
    return stamped;
}

// The record's blocks: the small JPEG after its start and tables, overwritten with noise.
Bytes GarbageRecord(Bytes stamped) {
    const auto record = First(stamped, 0xE9);
    const size_t blocks = record.Payload + PartHeader + 20;
    uint32_t noise = 2463534242u;
    for (size_t at = blocks + record.Length / 4; at < record.Payload + record.Length; ++at) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        stamped[at] = static_cast<uint8_t>(noise);
    }
    return stamped;
}

}  // namespace

std::vector<uint8_t> LosslesslyStamped(const std::vector<uint8_t>& file) {
    StampSettings settings;
    settings.Lossless = true;
    PhotoStamper stamper(settings);
    std::vector<uint8_t> stamped;
    if (auto done = stamper.StampInMemory(file, stamped); !done) {
        throw std::runtime_error("the base photo could not be stamped: " +
                                 EnglishText(done.Failure()));
    }
    return stamped;
}

std::vector<fs::path> WriteHostileFiles(const fs::path& folder) {
    fs::create_directories(folder);
    const Bytes photo = ReadBytes(SharedPhoto(BasePhoto));
    const Bytes stamped = LosslesslyStamped(photo);
    const std::pair<const char*, Bytes> files[] = {
        {"huge-dimensions.jpg", WithFrame(photo, 0, 65500, 65500)},
        {"exif-outside.jpg", ExifOutside(photo)},
        {"exif-loop.jpg", ExifLoop(photo)},
        {"app-chain.jpg", AppChain(photo)},
        {"arithmetic.jpg", ArithmeticCoded(photo)},
        {"twelve-bit.jpg", WithFrame(photo, 12, 0, 0)},
        {"zero-quantization.jpg", ZeroInQuantization(photo)},
        {"forged-record.jpg", ForgedRecord(stamped)},
        {"truncated-record.jpg", TruncatedRecord(stamped)},
        {"garbage-record.jpg", GarbageRecord(stamped)},
        {"out-of-range.jpg",
         ReadBytes(fs::path(STAMPORA_TEST_DATA) / "out-of-range-coefficients.jpg")},
    };
    std::vector<fs::path> written;
    for (const auto& [name, bytes] : files) {
        written.push_back(folder / name);
        WriteBytes(written.back(), bytes);
    }
    return written;
}

}  // namespace stampora::testing
