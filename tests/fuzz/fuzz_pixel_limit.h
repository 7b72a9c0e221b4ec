#pragma once

#include <cstdint>

namespace stampora::fuzzing {

// Inputs whose header claims more pixels than this are passed over, so that each run stays fast
// and within the fuzzer's memory limit; the refusal of photos claiming too many pixels is tested
// on its own.
inline constexpr int64_t MaxFuzzedPixels = 4'000'000;

}  // namespace stampora::fuzzing
