#pragma once

#include <cstdint>
#include <optional>

namespace stampora {

// A running process told apart from a later one given the same id: its id and when it started
// (in the system's own units, only compared).
struct ProcessMark {
    uint64_t Id = 0;
    uint64_t Start = 0;
};

ProcessMark OwnProcess();

// When the process with that id started; nothing when no such process runs.
std::optional<uint64_t> StartOfProcess(uint64_t id);

}  // namespace stampora
