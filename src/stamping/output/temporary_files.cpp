#include "stamping/output/temporary_files.h"

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace stampora {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view Prefix = ".stampora-";
constexpr std::string_view Suffix = ".tmp";

// A process's start, in clock ticks after the boot, from /proc/PID/stat (its 22nd field); nothing
// when there is no such process.
std::optional<unsigned long long> StartOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return std::nullopt;
    }
    // The second field, the program's name in parentheses, may hold spaces and parentheses.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int number = 3; number <= 22 && fields >> field; ++number) {
        if (number == 22) {
            return std::stoull(field);
        }
    }
    return std::nullopt;
}

unsigned long long OwnStart() {
    static const unsigned long long start = StartOf(getpid()).value_or(0);
    return start;
}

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
    const auto pid = static_cast<pid_t>(numbers[0]);
    const auto start = StartOf(pid);
    if (!start) {
        return false;
    }
    return numbers.size() == 3 || *start == numbers[1];
}

}  // namespace

fs::path TemporaryNameFor(const fs::path& target) {
    static std::atomic<uint64_t> counter{0};
    thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string name = std::string(Prefix) + std::to_string(getpid()) + "-" +
                             std::to_string(OwnStart()) + "-" + std::to_string(++counter) + "-" +
                             std::to_string(random() % 1000000007) + std::string(Suffix);
    return target.parent_path() / name;
}

size_t RemoveStaleTemporaries(const fs::path& folder) {
    size_t removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const auto numbers = NumbersOf(it->path().filename().string());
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
        if (!swept_.insert(folder.string()).second) {
            return;
        }
    }
    RemoveStaleTemporaries(folder);
}

}  // namespace stampora
