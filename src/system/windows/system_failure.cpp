/*
 * Turns Windows error codes into a cause and an English message, and converts between Windows'
 * file times and times since 1970. FailureOfCode is the centre: LastFailure and FailureOf both
 * lead to it. Standard-library errors outside the system category do not hold Windows codes and
 * are matched by their meaning instead.
 */
#include "system/system_failure.h"

#include "system/windows/windows_failure.h"

#include <string>

namespace stampora {

namespace {

std::string MessageOf(DWORD code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER Windows allocates the text and stores its address through the
    // fourth-from-last pointer, hence the cast. IGNORE_INSERTS leaves placeholders such as %1
    // alone, as there are no arguments to fill them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words;
    if (length > 0 && text != nullptr) {
        // The first call measures and the second writes. The given length leaves out the
        // terminator, so the string gets none.
        const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                             nullptr, nullptr);
        words.resize(static_cast<size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), words.data(), size,
                            nullptr, nullptr);
        // "Access is denied.\r\n" becomes "Access is denied", ready to stand inside a sentence.
        while (!words.empty() && (words.back() == '\n' || words.back() == '\r' ||
                                  words.back() == '.' || words.back() == ' ')) {
            words.pop_back();
        }
    }
    // Frees the text Windows allocated; LocalFree accepts null, as after a failed lookup.
    LocalFree(text);
    // Words is never left empty: a code without a message reads like "system error 1234".
    if (words.empty()) {
        words = "system error " + std::to_string(code);
    }
    return words;
}

}  // namespace

SystemFailure FailureOfCode(DWORD code) {
    SystemCause cause = SystemCause::Other;
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: cause = SystemCause::NotFound; break;
        case ERROR_ACCESS_DENIED: cause = SystemCause::AccessDenied; break;
        case ERROR_WRITE_PROTECT: cause = SystemCause::ReadOnlyFileSystem; break;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
        // ReplaceFileW gives this code when it cannot remove the file to be replaced.
        case ERROR_UNABLE_TO_REMOVE_REPLACED: cause = SystemCause::InUse; break;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: cause = SystemCause::NoSpace; break;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY: cause = SystemCause::NameRefused; break;
        default: break;
    }
    return {cause, MessageOf(code)};
}

SystemFailure FailureOf(const std::error_code& error) {
    if (error.category() == std::system_category()) {
        return FailureOfCode(static_cast<DWORD>(error.value()));
    }
    SystemFailure failure{SystemCause::Other, error.message()};
    // Comparing with std::errc lets the error's own category translate its value.
    if (error == std::errc::no_such_file_or_directory) {
        failure.Cause = SystemCause::NotFound;
    } else if (error == std::errc::permission_denied) {
        failure.Cause = SystemCause::AccessDenied;
    } else if (error == std::errc::no_space_on_device) {
        failure.Cause = SystemCause::NoSpace;
    }
    return failure;
}

FILETIME FileTimeOf(int64_t seconds, int64_t nanoseconds) {
    // One second and 500 nanoseconds give 10000000 + 5 + TicksTo1970. Anything below 100
    // nanoseconds is dropped, and negative seconds give moments before 1970.
    const auto ticks = static_cast<uint64_t>(seconds * 10'000'000 + nanoseconds / 100 + TicksTo1970);
    return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

int64_t TicksSince1970(const FILETIME& time) {
    // Signed, so times before 1970 come out negative: a zero FILETIME gives -116444736000000000.
    return static_cast<int64_t>((uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime) -
           TicksTo1970;
}

}  // namespace stampora
