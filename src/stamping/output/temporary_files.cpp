#include "stamping/output/temporary_files.h"

#include <atomic>
#include <charconv>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "system/file_names.h"
#include "system/process_identity.h"
#include "system/utf8_path.h"

namespace stampora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Prefix = ".stampora-";
constexpr std::string_view Suffix = ".tmp";

// The numbers between the dashes of a temporary file's name, or nothing for another name.
std::optional<std::vector<unsigned long long>> NumbersOf(std::string_view name) {
    if (!name.starts_with(Prefix) || !name.ends_with(Suffix)) {
        return std::nullopt;
    }
    name = name.substr(Prefix.size(), name.size() - Prefix.size() - Suffix.size());
    std::vector<unsigned long long> numbers;
    for (;;) {
        unsigned long long number = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
        if (error != std::errc() || end == name.data()) {
            return std::nullopt;
        }
        numbers.push_back(number);
        name.remove_prefix(static_cast<size_t>(end - name.data()));
        if (name.empty()) {
            return numbers;
        }
        if (name.front() != '-') {
            return std::nullopt;
        }
        name.remove_prefix(1);
    }
}

// Whether the process that named the file may still be writing it. A name of an earlier version,
// without the start time, counts as written by whatever process now has its id.
bool WriterIsRunning(const std::vector<unsigned long long>& numbers) {
    const auto start = StartOfProcess(numbers[0]);
    if (!start) {
        return false;
    }
    // A start that cannot be read (another user's process, on Windows) counts as the writer's.
    return numbers.size() == 3 || *start == 0 || *start == numbers[1];
}

}  // namespace

fs::path TemporaryNameFor(const fs::path& target) {
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    const ProcessMark own = OwnProcess();
    const std::string name = std::string(Prefix) + std::to_string(own.Id) + "-" +
                             std::to_string(own.Start) + "-" + std::to_string(++counter) + "-" +
                             std::to_string(random() % 1000000007) + std::string(Suffix);
    return target.parent_path() / name;
}

size_t RemoveStaleTemporaries(const fs::path& folder) {
    size_t removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto numbers = NumbersOf(Utf8Path(it->path().filename()));
        const bool ours = numbers && (numbers->size() == 3 || numbers->size() == 4);
        std::error_code ignored;
        if (ours && !WriterIsRunning(*numbers) && it->is_regular_file(ignored) &&
            fs::remove(it->path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

void TemporarySweep::Once(const fs::path& folder) {
    {
        std::lock_guard lock(mutex_);
        if (!swept_.insert(FileNameKey(folder)).second) {
            return;
        }
    }
    RemoveStaleTemporaries(folder);
}

}  // namespace stampora
