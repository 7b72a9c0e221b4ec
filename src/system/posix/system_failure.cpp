/*
 * Sorts errno values into causes a user can act on and pairs each with strerror's text. FailureOf
 * passes standard-library errors on to the same switch.
 */
#include "system/system_failure.h"

#include <cerrno>
#include <cstring>

#include "system/posix/errno_failure.h"

namespace stampora {

SystemFailure FailureOfErrno(int error) {
    SystemCause cause = SystemCause::Other;
    switch (error) {
        case ENOENT: cause = SystemCause::NotFound; break;
        case EACCES:
        case EPERM: cause = SystemCause::AccessDenied; break;
        case EROFS: cause = SystemCause::ReadOnlyFileSystem; break;
        case ENOSPC:
        case EDQUOT: cause = SystemCause::NoSpace; break;
        case ENAMETOOLONG: cause = SystemCause::NameRefused; break;
        default: break;
    }
    return {cause, std::strerror(error)};
}

SystemFailure FailureOf(const std::error_code& error) {
    // On POSIX both categories carry errno values, so one switch serves both.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return FailureOfErrno(error.value());
    }
    // Another category numbers its errors in its own way.
    return {SystemCause::Other, error.message()};
}

}  // namespace stampora
