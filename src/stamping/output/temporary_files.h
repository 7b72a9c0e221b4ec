#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace stampora {

// The hidden name under which a new photo is written beside its target before it takes the
// target's name: ".stampora-PID-START-N-RANDOM.tmp", naming the process that writes it (its id
// and its start time, which tell it from a later process given the same id).
std::filesystem::path TemporaryNameFor(const std::filesystem::path& target);

// Where no unnamed file can be made (memory cards: FAT32, exFAT), a run that is killed leaves its
// temporary file behind. This removes from the folder every such file whose process has ended,
// and never one that a running process is still writing; other files are left alone. Gives how
// many it removed.
size_t RemoveStaleTemporaries(const std::filesystem::path& folder);

// Each folder swept once: a run sweeps every folder it writes into, before it writes there.
class TemporarySweep {
  public:
    void Once(const std::filesystem::path& folder);

  private:
    std::mutex mutex_;
    std::set<std::string> swept_;
};

}  // namespace stampora
