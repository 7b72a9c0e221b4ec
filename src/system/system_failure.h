#pragma once

#include <string>
#include <system_error>

namespace stampora {

// What the operating system said when it refused something, by what the user can do about it.
enum class SystemCause {
    Other,
    NotFound,            // nothing under that name (any more)
    AccessDenied,        // no permission for it
    ReadOnlyFileSystem,  // a disk or card that takes no writing
    InUse,               // another program holds the file open (Windows' sharing violation)
    NoSpace,             // the disk, or the user's quota, is full
    NameRefused,         // a name the file system does not take (Windows: "CON", "a.", too long)
};

struct SystemFailure {
    SystemCause Cause = SystemCause::Other;
    std::string Words;  // the system's own message, in English
};

// The same for an error the standard library reports (std::filesystem), whose codes are the
// system's own.
SystemFailure FailureOf(const std::error_code& error);

}  // namespace stampora
