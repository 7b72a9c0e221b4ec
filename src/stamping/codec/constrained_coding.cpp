#include "stamping/codec/constrained_coding.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <cstdlib>
#include <limits>
#include <vector>

#include "stamping/codec/block_coding.h"

namespace stampora {

namespace {

int SizeOf(int value) {
    return value == 0 ? 0 : std::bit_width(static_cast<unsigned>(std::abs(value)));
}

// Closed ranges of whole numbers, sorted and apart from one another.
struct Range {
    int Low;
    int High;
};
using Ranges = std::vector<Range>;

constexpr Range DcValues{MinDcValue, MaxDcValue};

void Normalize(Ranges& ranges, Range within) {
    for (Range& range : ranges) {
        range = {std::max(range.Low, within.Low), std::min(range.High, within.High)};
    }
    std::erase_if(ranges, [](const Range& range) { return range.Low > range.High; });
    std::sort(ranges.begin(), ranges.end(),
              [](const Range& a, const Range& b) { return a.Low < b.Low; });
    size_t kept = 0;
    for (const Range& range : ranges) {
        if (kept > 0 && range.Low <= ranges[kept - 1].High + 1) {
            ranges[kept - 1].High = std::max(ranges[kept - 1].High, range.High);
        } else {
            ranges[kept++] = range;
        }
    }
    ranges.resize(kept);
}

// The DC differences of the sizes the table codes.
Ranges Differences(uint16_t sizes) {
    Ranges ranges;
    for (int size = 0; size <= 11; ++size) {
        if ((sizes >> size & 1) == 0) {
            continue;
        }
        if (size == 0) {
            ranges.push_back({0, 0});
        } else {
            ranges.push_back({-((1 << size) - 1), -(1 << (size - 1))});
            ranges.push_back({1 << (size - 1), (1 << size) - 1});
        }
    }
    Normalize(ranges, {-4096, 4096});
    return ranges;
}

// The values from which a difference leads into `to`.
Ranges Before(const Ranges& to, const Ranges& differences) {
    Ranges from;
    for (const Range& target : to) {
        for (const Range& step : differences) {
            from.push_back({target.Low - step.High, target.High - step.Low});
        }
    }
    Normalize(from, DcValues);
    return from;
}

bool SameRanges(const Ranges& a, const Ranges& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Range& x, const Range& y) {
        return x.Low == y.Low && x.High == y.High;
    });
}

// The value nearest `target` among the predictor plus a difference, within `allowed`.
std::optional<int> Nearest(int predictor, const Ranges& differences, const Ranges& allowed,
                           int target) {
    std::optional<int> best;
    const auto consider = [&](int value) {
        if (!best || std::abs(value - target) < std::abs(*best - target)) {
            best = value;
        }
    };
    for (const Range& step : differences) {
        const Range reach{predictor + step.Low, predictor + step.High};
        for (const Range& range : allowed) {
            const int low = std::max(reach.Low, range.Low);
            const int high = std::min(reach.High, range.High);
            if (low <= high) {
                consider(std::clamp(target, low, high));
            }
        }
    }
    return best;
}

// The value of one of the sizes given nearest `target`, and how far from it.
struct Choice {
    int Value = 0;
    int64_t Cost = std::numeric_limits<int64_t>::max();
};

Choice NearestAc(uint16_t sizes, int target) {
    Choice best;
    const int magnitude = std::abs(target);
    // The two cases nearly every coefficient is: a size the table has, and a zero, whose nearest
    // is the smallest size it has.
    if (const int size = SizeOf(magnitude); size > 0 && (sizes >> size & 1) != 0) {
        return {target, 0};
    }
    if (magnitude == 0 && sizes != 0) {
        const int value = 1 << (std::countr_zero(sizes) - 1);
        return {value, int64_t{value} * value};
    }
    for (int size = 1; size <= 10; ++size) {
        if ((sizes >> size & 1) == 0) {
            continue;
        }
        const int value = std::clamp(magnitude, 1 << (size - 1), (1 << size) - 1);
        const int64_t cost = int64_t{value - magnitude} * (value - magnitude);
        if (cost < best.Cost) {
            best = {target < 0 ? -value : value, cost};
        }
    }
    return best;
}

bool Codable(const CodableSymbols& symbols, const int16_t* zigzag) {
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        const int value = zigzag[k];
        if (value == 0) {
            ++run;
            continue;
        }
        if ((run >= 16 && !symbols.ZeroRun) || std::abs(value) > MaxAcMagnitude ||
            (symbols.AcSizes[static_cast<size_t>(run % 16)] >> SizeOf(value) & 1) == 0) {
            return false;
        }
        run = 0;
    }
    return run == 0 || symbols.EndOfBlock;
}

// The nearest coding, as a walk from coded coefficient to coded coefficient, dropping those
// between; a coefficient may also be coded where the block has a zero, to break a run.
bool FitByWalk(const CodableSymbols& symbols, const std::array<uint16_t, 64>& steps,
               int16_t* zigzag) {
    constexpr int64_t None = std::numeric_limits<int64_t>::max();
    std::array<int64_t, 64> weight{};
    std::array<int64_t, 64> dropped{};  // the cost of dropping every coefficient up to k
    for (size_t k = 1; k < 64; ++k) {
        weight[k] = int64_t{steps[k]} * steps[k];
        dropped[k] = dropped[k - 1] + weight[k] * zigzag[k] * zigzag[k];
    }
    std::array<int64_t, 64> cost;
    cost.fill(None);
    std::array<int, 64> from{};
    std::array<int, 64> value{};
    cost[0] = 0;
    std::array<Choice, 16> choices;  // for the coefficient at k, by the run before it
    for (int k = 1; k < 64; ++k) {
        for (size_t run = 0; run < 16; ++run) {
            choices[run] = NearestAc(symbols.AcSizes[run], zigzag[k]);
        }
        const int nearest = symbols.ZeroRun ? 0 : std::max(0, k - 16);
        for (int j = nearest; j < k; ++j) {
            const Choice& choice = choices[static_cast<size_t>((k - j - 1) % 16)];
            if (cost[static_cast<size_t>(j)] == None || choice.Cost == None) {
                continue;
            }
            const int64_t total =
                cost[static_cast<size_t>(j)] + dropped[static_cast<size_t>(k - 1)] -
                dropped[static_cast<size_t>(j)] + choice.Cost * weight[static_cast<size_t>(k)];
            if (total < cost[static_cast<size_t>(k)]) {
                cost[static_cast<size_t>(k)] = total;
                from[static_cast<size_t>(k)] = j;
                value[static_cast<size_t>(k)] = choice.Value;
            }
        }
    }
    int last = -1;
    int64_t best = None;
    for (int j = 0; j < 64; ++j) {
        if (cost[static_cast<size_t>(j)] == None || (j < 63 && !symbols.EndOfBlock)) {
            continue;
        }
        const int64_t total =
            cost[static_cast<size_t>(j)] + dropped[63] - dropped[static_cast<size_t>(j)];
        if (total < best) {
            best = total;
            last = j;
        }
    }
    if (last < 0) {
        return false;
    }
    std::fill(zigzag + 1, zigzag + 64, int16_t{0});
    for (int k = last; k > 0; k = from[static_cast<size_t>(k)]) {
        zigzag[k] = static_cast<int16_t>(value[static_cast<size_t>(k)]);
    }
    return true;
}

// The chain's values nearest their targets as a whole (least sum of squares), each reached from
// the one before by a difference the table codes, the last leading to `after`: where a jump is
// wider than the table codes, the blocks around it share the shortfall, where one after another
// would leave it all to one. Over the values between the targets, widened by the widest step;
// nothing where no values there fit.
std::optional<std::vector<int>> NearestChain(const Ranges& differences, int predictor,
                                             std::optional<int> after,
                                             std::span<const int> targets) {
    const int widest =
        std::max(std::abs(differences.front().Low), std::abs(differences.back().High));
    int low = predictor, high = predictor;
    for (const int target : targets) {
        low = std::min(low, target);
        high = std::max(high, target);
    }
    if (after) {
        low = std::min(low, *after);
        high = std::max(high, *after);
    }
    low = std::max(low - widest, MinDcValue);
    high = std::min(high + widest, MaxDcValue);
    const int width = high - low + 1;
    // A chain so long over values so many is left as one block after another made it: the
    // fitting stays a small part of a stamp's time whatever the tables.
    constexpr size_t MostWork = size_t{1} << 22;
    if (targets.size() * static_cast<size_t>(width) * differences.size() > MostWork) {
        return std::nullopt;
    }
    constexpr int64_t Unreachable = std::numeric_limits<int64_t>::max() / 4;
    std::vector<int64_t> cost(static_cast<size_t>(width), Unreachable), next(cost.size());
    std::vector<int16_t> from(targets.size() * cost.size(), -1);  // index of the value before
    cost[static_cast<size_t>(predictor - low)] = 0;
    std::vector<int> window;  // indices of the values before, their costs rising
    for (size_t i = 0; i < targets.size(); ++i) {
        std::fill(next.begin(), next.end(), Unreachable);
        int16_t* back = &from[i * cost.size()];
        // For each step's range [a, b]: the cheapest value u in [v - b, v - a], as v rises.
        for (const Range& step : differences) {
            window.clear();
            size_t head = 0;
            int added = 0;  // the values before up to here are in the window or passed
            for (int v = 0; v < width; ++v) {
                const int last = std::min(v - step.Low, width - 1);
                const int first = std::max(v - step.High, 0);
                for (; added <= last; ++added) {
                    if (added < first) {
                        continue;
                    }
                    while (window.size() > head && cost[static_cast<size_t>(window.back())] >=
                                                       cost[static_cast<size_t>(added)]) {
                        window.pop_back();
                    }
                    window.push_back(added);
                }
                while (window.size() > head && window[head] < first) {
                    ++head;
                }
                if (window.size() > head && first <= last) {
                    const int u = window[head];
                    if (cost[static_cast<size_t>(u)] < next[static_cast<size_t>(v)]) {
                        next[static_cast<size_t>(v)] = cost[static_cast<size_t>(u)];
                        back[v] = static_cast<int16_t>(u);
                    }
                }
            }
        }
        for (int v = 0; v < width; ++v) {
            if (next[static_cast<size_t>(v)] < Unreachable) {
                const int64_t off = low + v - targets[i];
                next[static_cast<size_t>(v)] += off * off;
            }
        }
        std::swap(cost, next);
    }
    int best = -1;
    for (int v = 0; v < width; ++v) {
        const bool leads =
            !after || std::any_of(differences.begin(), differences.end(), [&](const Range& step) {
                const int d = *after - (low + v);
                return d >= step.Low && d <= step.High;
            });
        if (leads && cost[static_cast<size_t>(v)] < Unreachable &&
            (best < 0 || cost[static_cast<size_t>(v)] < cost[static_cast<size_t>(best)])) {
            best = v;
        }
    }
    if (best < 0) {
        return std::nullopt;
    }
    std::vector<int> values(targets.size());
    for (size_t i = targets.size(); i-- > 0;) {
        values[i] = low + best;
        best = from[i * cost.size() + static_cast<size_t>(best)];
    }
    return values;
}

}  // namespace

bool CodableSymbols::All() const {
    constexpr uint16_t EveryAcSize = 0x7FE;  // 1 to 10
    return DcSizes == 0xFFF && ZeroRun && EndOfBlock &&
           std::all_of(AcSizes.begin(), AcSizes.end(),
                       [](uint16_t sizes) { return sizes == EveryAcSize; });
}

CodableSymbols CodableBy(const HuffmanTable& dc, const HuffmanTable& ac) {
    CodableSymbols symbols;
    for (int size = 0; size <= 11; ++size) {
        if (dc.CodeLength[static_cast<size_t>(size)] != 0) {
            symbols.DcSizes |= static_cast<uint16_t>(1u << size);
        }
    }
    for (int run = 0; run < 16; ++run) {
        for (int size = 1; size <= 10; ++size) {
            if (ac.CodeLength[static_cast<size_t>(run << 4 | size)] != 0) {
                symbols.AcSizes[static_cast<size_t>(run)] |= static_cast<uint16_t>(1u << size);
            }
        }
    }
    symbols.ZeroRun = ac.CodeLength[0xF0] != 0;
    symbols.EndOfBlock = ac.CodeLength[0x00] != 0;
    return symbols;
}

namespace {

std::array<int16_t, 64> InZigzagOrder(const int16_t* block) {
    std::array<int16_t, 64> zigzag;
    for (size_t k = 0; k < 64; ++k) {
        zigzag[k] = block[ZigzagToNatural[k]];
    }
    return zigzag;
}

}  // namespace

bool CodesAc(const CodableSymbols& symbols, const int16_t* block) {
    return Codable(symbols, InZigzagOrder(block).data());
}

bool CodesDcDifference(uint16_t dcSizes, int difference) {
    const int size = SizeOf(difference);
    return size <= 11 && (dcSizes >> size & 1) != 0;
}

bool FitAcToTable(const CodableSymbols& symbols, const std::array<uint16_t, 64>& steps,
                  int16_t* block) {
    std::array<int16_t, 64> zigzag = InZigzagOrder(block);
    if (Codable(symbols, zigzag.data())) {
        return true;
    }
    for (size_t k = 1; k < 64; ++k) {
        zigzag[k] =
            static_cast<int16_t>(std::clamp<int>(zigzag[k], -MaxAcMagnitude, MaxAcMagnitude));
    }
    if (!FitByWalk(symbols, steps, zigzag.data())) {
        return false;
    }
    for (size_t k = 1; k < 64; ++k) {
        block[ZigzagToNatural[k]] = zigzag[k];
    }
    return true;
}

namespace {

// A block of dequantized coefficients (natural order) as its 64 pixels, less the level shift.
std::array<double, 64> Pixels(const std::array<double, 64>& coefficients) {
    static const std::array<double, 64> basis = [] {
        std::array<double, 64> table{};  // [x * 8 + u]
        for (int x = 0; x < 8; ++x) {
            for (int u = 0; u < 8; ++u) {
                const double scale = u == 0 ? std::sqrt(0.125) : 0.5;
                table[static_cast<size_t>(x * 8 + u)] =
                    scale * std::cos((2 * x + 1) * u * std::numbers::pi / 16);
            }
        }
        return table;
    }();
    std::array<double, 64> rows{};  // along u, for each y
    for (int y = 0; y < 8; ++y) {
        for (int u = 0; u < 8; ++u) {
            double sum = 0;
            for (int v = 0; v < 8; ++v) {
                sum += basis[static_cast<size_t>(y * 8 + v)] * coefficients[static_cast<size_t>(v * 8 + u)];
            }
            rows[static_cast<size_t>(y * 8 + u)] = sum;
        }
    }
    std::array<double, 64> pixels{};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            double sum = 0;
            for (int u = 0; u < 8; ++u) {
                sum += basis[static_cast<size_t>(x * 8 + u)] * rows[static_cast<size_t>(y * 8 + u)];
            }
            pixels[static_cast<size_t>(y * 8 + x)] = sum;
        }
    }
    return pixels;
}

}  // namespace

namespace {

// Untouched: within what coding the region again moves a pixel.
constexpr double Untouched = 6;

struct BlockPixels {
    std::array<double, 64> Stamp;  // the stamp's change to the photo's pixels, as drawn
    std::array<double, 64> Error;  // the fitted block's pixels less the drawn one's
};

BlockPixels PixelsOf(const int16_t* original, const int16_t* drawn, const int16_t* fitted,
                     const std::array<uint16_t, 64>& steps) {
    std::array<double, 64> stamp{}, error{};
    for (size_t k = 0; k < 64; ++k) {
        const size_t n = ZigzagToNatural[k];
        stamp[n] = (drawn[n] - original[n]) * static_cast<double>(steps[k]);
        error[n] = (fitted[n] - drawn[n]) * static_cast<double>(steps[k]);
    }
    return {Pixels(stamp), Pixels(error)};
}

}  // namespace

int DcShiftKeepingUntouched(const int16_t* original, const int16_t* drawn, const int16_t* fitted,
                            const std::array<uint16_t, 64>& steps) {
    const BlockPixels pixels = PixelsOf(original, drawn, fitted, steps);
    double sum = 0;
    int count = 0;
    for (size_t p = 0; p < 64; ++p) {
        if (std::abs(pixels.Stamp[p]) < Untouched) {
            sum += pixels.Error[p];
            ++count;
        }
    }
    if (count == 0 || count == 64 || steps[0] == 0) {
        return 0;
    }
    // The DC value moves every pixel by an eighth of its step.
    return static_cast<int>(std::lround(-sum / count * 8 / steps[0]));
}

FittedChange MeasureFittedBlock(const int16_t* original, const int16_t* drawn,
                                const int16_t* fitted, const std::array<uint16_t, 64>& steps) {
    const BlockPixels pixels = PixelsOf(original, drawn, fitted, steps);
    FittedChange change;
    for (size_t p = 0; p < 64; ++p) {
        const double stamp = pixels.Stamp[p];
        const double error = pixels.Error[p];
        if (std::abs(stamp) < Untouched) {
            change.Tint += error * error;
        } else {
            change.Drawn += stamp * stamp;
            change.Fitted += (stamp + error) * (stamp + error);
        }
    }
    return change;
}

bool FitReadsAsDrawn(std::span<const FittedChange> components, double tint,
                     bool brightnessAndColour) {
    double drawn = 0;
    for (size_t c = 0; c < components.size(); ++c) {
        const FittedChange& change = components[c];
        const double contrast = change.Drawn > 0 ? std::sqrt(change.Fitted / change.Drawn) : 1.0;
        const bool colour = c > 0 && brightnessAndColour;
        if (std::abs(contrast - 1) > (colour ? 0.2 : 0.1)) {
            return false;
        }
        drawn += change.Drawn;
    }
    return drawn == 0 || std::sqrt(tint / drawn) <= 0.1;
}

bool FitDcChain(uint16_t dcSizes, int predictor, std::optional<int> after,
                std::span<int16_t* const> blocks) {
    const Ranges differences = Differences(dcSizes);
    // Backwards from the block after: the values from which it can still be reached, until they
    // are every value (or stay as they are), which holds for the blocks before too.
    std::vector<Ranges> reaching;  // from the last block back
    if (after) {
        Ranges last;
        for (const Range& step : differences) {
            last.push_back({*after - step.High, *after - step.Low});
        }
        Normalize(last, DcValues);
        reaching.push_back(std::move(last));
        while (reaching.size() < blocks.size()) {
            const Ranges& next = reaching.back();
            if (next.size() == 1 && next[0].Low == DcValues.Low && next[0].High == DcValues.High) {
                break;
            }
            Ranges earlier = Before(next, differences);
            if (SameRanges(earlier, next)) {
                break;
            }
            reaching.push_back(std::move(earlier));
        }
    }
    const Ranges everything{DcValues};
    std::vector<int> targets, values;
    int64_t missed = 0;
    const int start = predictor;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const size_t fromEnd = blocks.size() - 1 - i;
        const Ranges& allowed =
            reaching.empty() ? everything : reaching[std::min(fromEnd, reaching.size() - 1)];
        const int target = std::clamp<int>(blocks[i][0], MinDcValue, MaxDcValue);
        const auto value = Nearest(predictor, differences, allowed, target);
        if (!value) {
            return false;
        }
        targets.push_back(target);
        values.push_back(*value);
        missed += int64_t{*value - target} * (*value - target);
        predictor = *value;
    }
    // One block after another reaches every target the table allows: only where one is missed
    // does the chain as a whole do better.
    if (missed > 0) {
        if (const auto whole = NearestChain(differences, start, after, targets)) {
            int64_t wholeMissed = 0;
            for (size_t i = 0; i < targets.size(); ++i) {
                wholeMissed += int64_t{(*whole)[i] - targets[i]} * ((*whole)[i] - targets[i]);
            }
            if (wholeMissed < missed) {
                values = *whole;
            }
        }
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        blocks[i][0] = static_cast<int16_t>(values[i]);
    }
    return true;
}

}  // namespace stampora
