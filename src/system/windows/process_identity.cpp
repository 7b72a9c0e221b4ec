#include "system/process_identity.h"

#include "system/windows/file_handle.h"
#include "system/windows/windows_failure.h"

namespace stampora {

// Its creation time, while it runs: an id is given again once its process has ended.
std::optional<uint64_t> StartOfProcess(uint64_t id) {
    if (id == 0 || id > 0xFFFFFFFF) {
        return std::nullopt;
    }
    FileHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id)));
    if (!process.Valid()) {
        // A process of another user that we may not look at is still running.
        return GetLastError() == ERROR_ACCESS_DENIED ? std::optional<uint64_t>(0) : std::nullopt;
    }
    DWORD exitCode = 0;
    FILETIME created{};
    FILETIME exited{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetExitCodeProcess(process.Get(), &exitCode) || exitCode != STILL_ACTIVE ||
        !GetProcessTimes(process.Get(), &created, &exited, &kernel, &user)) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(TicksSince1970(created));
}

ProcessMark OwnProcess() {
    static const ProcessMark own = [] {
        const uint64_t id = GetCurrentProcessId();
        return ProcessMark{id, StartOfProcess(id).value_or(0)};
    }();
    return own;
}

}  // namespace stampora
