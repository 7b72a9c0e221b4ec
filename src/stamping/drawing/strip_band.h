#pragma once

#include <cstdint>

namespace stampora {

// The side of the stored pixels that a viewer shows at the bottom.
enum class StoredSide { Bottom, Top, Right, Left };

// A band added to the picture under it as a viewer shows it, the stamp drawn on it: how thick it
// is in stored pixels (0: no band), on which stored side, in which colour. The picture's own
// pixels keep their place, moved only past a band on the top or the left side.
struct StripBand {
    int32_t Thickness = 0;
    StoredSide Side = StoredSide::Bottom;
    uint32_t ColorRgb = 0xFFFFFF;
};

}  // namespace stampora
