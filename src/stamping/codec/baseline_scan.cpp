/*
 * Walks a JPEG from its start marker to its end marker and records its tables, frame, block layout
 * and restart places without decoding a block. ReadBaselineScan hands each segment's body to a
 * helper that fills one shared BaselineScan. The order matters: the scan header is checked against
 * the frame and Huffman tables read before it, and the search through the coded data needs the MCU
 * counts that the header gives. The interval lookups rest on the restart list that this search has
 * checked, so they hold only for a scan that was read to the end. A file that does not fit ends in
 * a failure of kind Unserved.
 */
#include "stamping/codec/baseline_scan.h"

#include <algorithm>
#include <cstring>

#include "stamping/codec/byte_order.h"
#include "stamping/codec/jpeg_errors.h"

namespace stampora {

namespace {

constexpr int Sof0 = 0xC0, Sof1 = 0xC1, Dht = 0xC4, Rst0 = 0xD0, Rst7 = 0xD7, Soi = 0xD8,
              Eoi = 0xD9, Sos = 0xDA, Dqt = 0xDB, Dri = 0xDD, App0 = 0xE0, App15 = 0xEF,
              Com = 0xFE;

Error Refused(const char* why) {
    return Error{.Kind = ErrorKind::Unserved, .Detail = why};
}

// Rounds up for values of zero or more: 17 samples in blocks of 8 give (17 + 7) / 8 = 3.
int CeilDivide(int64_t value, int64_t unit) {
    return static_cast<int>((value + unit - 1) / unit);
}

// One DHT segment's tables into the scan's.
bool ReadHuffmanTables(std::span<const uint8_t> body, BaselineScan& scan) {
    size_t at = 0;
    while (at < body.size()) {
        // Each table opens with 17 bytes: one for class and slot, then 16 counts of codes by
        // length. This test comes first so that the subtraction of 17 further down cannot wrap
        // below zero.
        if (body.size() - at < 17) {
            return false;
        }
        const int kind = body[at] >> 4;
        const int slot = body[at] & 15;
        const auto counts = body.subspan(at + 1).first<16>();
        size_t total = 0;
        for (const uint8_t count : counts) {
            total += count;
        }
        if (kind > 1 || slot > 3 || body.size() - at - 17 < total) {
            return false;
        }
        auto table = MakeHuffmanTable(counts, body.subspan(at + 17, total),
                                      kind == 0 ? HuffmanClass::Dc : HuffmanClass::Ac);
        if (!table) {
            return false;
        }
        (kind == 0 ? scan.DcTables : scan.AcTables)[static_cast<size_t>(slot)] = std::move(*table);
        // A segment may hold several tables, so the walk goes on behind the symbols: with 12 of
        // them, 29 bytes on. A later table for the same slot replaces the earlier one.
        at += 17 + total;
    }
    return true;
}

// One DQT segment's tables into the scan's.
bool ReadQuantTables(std::span<const uint8_t> body, BaselineScan& scan) {
    size_t at = 0;
    while (at < body.size()) {
        // The high four bits give the precision: 0 for one byte a value, 1 for two, so a table
        // takes 65 or 129 bytes with its first. Other precisions are refused below before a value
        // is read.
        const size_t bytes = (body[at] >> 4) == 0 ? 1 : 2;
        const int slot = body[at] & 15;
        if (slot > 3 || (body[at] >> 4) > 1 || body.size() - at - 1 < 64 * bytes) {
            return false;
        }
        std::array<uint16_t, 64> table{};
        for (size_t k = 0; k < 64; ++k) {
            table[k] = static_cast<uint16_t>(
                ReadNumber(body, at + 1 + k * bytes, static_cast<int>(bytes)));
        }
        scan.QuantTables[static_cast<size_t>(slot)] = table;
        at += 1 + 64 * bytes;
    }
    return true;
}

// What the frame says of a component, held until the scan header comes, as block counts and table
// checks need both.
struct FrameComponent {
    int Id = 0;
    int H = 1;
    int V = 1;
    int Quant = 0;
};

Result<std::vector<FrameComponent>> ReadFrame(std::span<const uint8_t> body, BaselineScan& scan) {
    if (body.size() < 6 || body[0] != 8) {
        return Refused("not 8 bits a sample");
    }
    scan.Height = static_cast<int>(ReadNumber(body, 1, 2));
    scan.Width = static_cast<int>(ReadNumber(body, 3, 2));
    const size_t count = body[5];
    // A height of zero is refused as well: JPEG allows it where the height follows the first scan,
    // and the block counts are needed before that. The exact length, 9 bytes for one component or
    // 15 for three, keeps the entry reads below in bounds.
    if (scan.Width == 0 || scan.Height == 0 || (count != 1 && count != 3) ||
        body.size() != 6 + 3 * count) {
        return Refused("a frame of no size, or not of one or three components");
    }
    // Multiplied in 64 bits, since 65535 x 65535 does not fit an int.
    if (uint64_t(scan.Width) * uint64_t(scan.Height) > MaxPixels) {
        return Refused("too many pixels");
    }
    std::vector<FrameComponent> frame;
    for (size_t c = 0; c < count; ++c) {
        const uint8_t* entry = &body[6 + 3 * c];
        // One byte holds both factors, 0x22 being 2 x 2. The mask keeps the quantization slot
        // within 0 to 3, the size of the array.
        frame.push_back({entry[0], entry[1] >> 4, entry[1] & 15, entry[2] & 3});
        if (frame.back().H < 1 || frame.back().H > 4 || frame.back().V < 1 ||
            frame.back().V > 4) {
            return Refused("bad sampling factors");
        }
    }
    // A scan of a single component codes one block an MCU whatever its factors, while the count in
    // ReadScanHeader adds H x V; with 2 x 2 it would come to four.
    if (count == 1 && (frame[0].H != 1 || frame[0].V != 1)) {
        return Refused("one component sampled other than 1 x 1");
    }
    return frame;
}

// The scan's components, in the frame's order, each with its tables; the MCU's shape.
Result<> ReadScanHeader(std::span<const uint8_t> body, const std::vector<FrameComponent>& frame,
                        BaselineScan& scan) {
    // An empty frame means that the scan came before its frame. The length must be exact: 6 bytes
    // for one component, 10 for three.
    if (frame.empty() || body.empty() || body[0] != frame.size() ||
        body.size() != 1 + 2 * frame.size() + 3) {
        return Refused("the scan does not hold every component");
    }
    int hMax = 1, vMax = 1;
    for (const auto& component : frame) {
        hMax = std::max(hMax, component.H);
        vMax = std::max(vMax, component.V);
    }
    for (size_t c = 0; c < frame.size(); ++c) {
        const uint8_t* entry = &body[1 + 2 * c];
        ScanComponent component;
        component.HorizontalSampling = frame[c].H;
        component.VerticalSampling = frame[c].V;
        component.DcTable = entry[1] >> 4;
        component.AcTable = entry[1] & 15;
        component.QuantTable = frame[c].Quant;
        // The slots are tested against 3 before they index the arrays, and both Huffman tables
        // must have been defined ahead of the scan.
        if (entry[0] != frame[c].Id || component.DcTable > 3 || component.AcTable > 3 ||
            !scan.DcTables[static_cast<size_t>(component.DcTable)] ||
            !scan.AcTables[static_cast<size_t>(component.AcTable)]) {
            return Refused("the scan's components or tables are not the frame's");
        }
        // Samples are rounded up first, then blocks. With a width of 17 and factors 2, 1, 1, the
        // first component has 17 samples and 3 blocks across, the others 9 samples and 2 blocks.
        // The two MCU columns have room for 4 blocks of the first, so one there is only filling.
        component.BlocksAcross = CeilDivide(CeilDivide(int64_t{scan.Width} * frame[c].H, hMax), 8);
        component.BlocksDown = CeilDivide(CeilDivide(int64_t{scan.Height} * frame[c].V, vMax), 8);
        scan.Components.push_back(component);
        scan.BlocksInMcu += frame[c].H * frame[c].V;
    }
    // A sequential scan codes coefficients 0 to 63 at once and in full precision; other values
    // here belong to progressive scans.
    const uint8_t* spectral = &body[1 + 2 * frame.size()];
    if (spectral[0] != 0 || spectral[1] != 63 || spectral[2] != 0) {
        return Refused("not a sequential scan");
    }
    // The JPEG standard's limit for an interleaved MCU: factors 2 x 2, 1 x 1, 1 x 1 make 6 blocks,
    // and 4 x 2 with two of 1 x 1 just reach 10.
    if (scan.BlocksInMcu > 10) {
        return Refused("more than ten blocks an MCU");
    }
    scan.McuColumns = CeilDivide(scan.Width, 8 * hMax);
    scan.McuRows = CeilDivide(scan.Height, 8 * vMax);
    return {};
}

// From the scan's first byte: every restart marker in its place, in order, and the end marker.
Result<> FindMarkersInData(BaselineScan& scan) {
    const std::span<const uint8_t> file = scan.File;
    size_t at = scan.DataStart;
    while (true) {
        const void* found = std::memchr(file.data() + at, 0xFF, file.size() - at);
        if (found == nullptr) {
            return Refused("the picture is cut short");
        }
        const size_t marker = static_cast<size_t>(static_cast<const uint8_t*>(found) - file.data());
        // An 0xFF as the file's last byte has no code after it. Past this test, marker + 2 is at
        // most the file's size, so the length given to the next memchr cannot wrap.
        if (marker + 1 >= file.size()) {
            return Refused("the picture is cut short");
        }
        const int code = file[marker + 1];
        at = marker + 2;
        // 0xFF followed by zero is a data byte of 0xFF with its stuffed zero, not a marker.
        if (code == 0) {
            continue;
        }
        if (code >= Rst0 && code <= Rst7) {
            // The eight restart codes go round: the ninth marker, found with eight in the list,
            // must be Rst0 again.
            if (code != Rst0 + static_cast<int>(scan.Restarts.size() % 8)) {
                return Refused("restart markers out of order");
            }
            scan.Restarts.push_back(marker);
            continue;
        }
        // This also turns away a file with further scans, whose next table or scan header would
        // stand here, and an 0xFF used as filling before a marker.
        if (code != Eoi) {
            return Refused("a marker other than a restart within the picture, or after it");
        }
        scan.DataEnd = marker;
        break;
    }
    // Ten MCUs at an interval of 4 make three intervals and so need two markers; without an
    // interval there must be none. IntervalStart and IntervalEnd index the list without a check of
    // their own and rely on this.
    if (scan.Restarts.size() != static_cast<size_t>(scan.IntervalCount() - 1)) {
        return Refused("restart markers missing or too many");
    }
    return {};
}

}  // namespace

int BaselineScan::IntervalCount() const {
    return RestartInterval == 0 ? 1 : CeilDivide(McuCount(), RestartInterval);
}

int BaselineScan::IntervalOf(int mcu) const {
    return RestartInterval == 0 ? 0 : mcu / RestartInterval;
}

int BaselineScan::FirstMcuOf(int interval) const {
    // With no restart interval the only interval is 0, and the product still gives its first MCU,
    // 0.
    return interval * RestartInterval;
}

size_t BaselineScan::IntervalStart(int interval) const {
    // Two bytes past the restart marker that closes the interval before, so the marker itself is
    // not taken for data.
    return interval == 0 ? DataStart : Restarts[static_cast<size_t>(interval - 1)] + 2;
}

size_t BaselineScan::IntervalEnd(int interval) const {
    return interval + 1 < IntervalCount() ? Restarts[static_cast<size_t>(interval)] : DataEnd;
}

Result<BaselineScan> ReadBaselineScan(std::span<const uint8_t> file) {
    BaselineScan scan;
    scan.File = file;
    if (file.size() < 4 || file[0] != 0xFF || file[1] != Soi) {
        return Refused("not a JPEG");
    }
    std::vector<FrameComponent> frame;
    size_t at = 2;
    while (true) {
        // The subtraction cannot wrap: the size was tested above, and the length test below keeps
        // each step within the file.
        if (file.size() - at < 4 || file[at] != 0xFF) {
            return Refused("damaged markers before the picture");
        }
        const int marker = file[at + 1];
        const size_t length = ReadNumber(file, at + 2, 2);
        if (length < 2 || file.size() - at - 2 < length) {
            return Refused("a marker's length reaches past the file");
        }
        // The length counts its own two bytes but not the marker's. A restart interval segment of
        // length 4 is thus 6 bytes whole with a body of 2, and a length of 2 leaves an empty body.
        const std::span<const uint8_t> whole = file.subspan(at, length + 2);
        const std::span<const uint8_t> body = whole.subspan(4);
        at += 2 + length;
        if ((marker >= App0 && marker <= App15) || marker == Com) {
            scan.Segments.push_back({marker, {body.begin(), body.end()}});
            continue;
        }
        if (marker == Dqt || marker == Dht || marker == Dri || marker == Sof0 ||
            marker == Sof1 || marker == Sos) {
            // Kept whole, with marker and length, as views into the file's bytes, so the caller's
            // buffer has to stay in place while they are used.
            scan.Tables.push_back(whole);
        }
        if (marker == Dqt) {
            if (!ReadQuantTables(body, scan)) {
                return Refused("a damaged quantization table");
            }
            continue;
        }
        if (marker == Dht) {
            if (!ReadHuffmanTables(body, scan)) {
                return Refused("a damaged Huffman table");
            }
        } else if (marker == Dri) {
            if (body.size() != 2) {
                return Refused("a damaged restart interval");
            }
            scan.RestartInterval = static_cast<int>(ReadNumber(body, 0, 2));
        } else if (marker == Sof0 || marker == Sof1) {
            // ReadFrame gives one or three components or a failure, so a frame that is not empty
            // means one was read already.
            if (!frame.empty()) {
                return Refused("two frames");
            }
            auto read = ReadFrame(body, scan);
            if (!read) {
                return read.Failure();
            }
            frame = std::move(*read);
        } else if (marker == Sos) {
            if (auto read = ReadScanHeader(body, frame, scan); !read) {
                return read.Failure();
            }
            break;
        } else {
            // Progressive and arithmetic-coded frames end up here, as does an end marker that
            // comes before a scan.
            return Refused("not a sequential Huffman-coded JPEG");
        }
    }
    // The step past the scan header has been taken, so this is the first byte of coded data, where
    // FindMarkersInData begins.
    scan.DataStart = at;
    if (auto found = FindMarkersInData(scan); !found) {
        return found.Failure();
    }
    return scan;
}

}  // namespace stampora
