#include "system/process_identity.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace stampora {

// A process's start, in clock ticks after the boot, from /proc/PID/stat (its 22nd field).
std::optional<uint64_t> StartOfProcess(uint64_t id) {
    std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    if (id == 0 || !std::getline(stat, line)) {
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

ProcessMark OwnProcess() {
    static const ProcessMark own = [] {
        const auto id = static_cast<uint64_t>(getpid());
        return ProcessMark{id, StartOfProcess(id).value_or(0)};
    }();
    return own;
}

}  // namespace stampora
