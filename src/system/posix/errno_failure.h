/*
 * Declares the conversion from an errno value to a SystemFailure.
 */
#pragma once

#include "system/system_failure.h"

namespace stampora {

SystemFailure FailureOfErrno(int error);

}  // namespace stampora
