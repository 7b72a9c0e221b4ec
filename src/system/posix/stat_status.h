/*
 * Declares the conversion from a POSIX stat result to a FileStatus.
 */
#pragma once

#include <sys/stat.h>

#include "system/file_identity.h"

namespace stampora {

FileStatus StatusOfStat(const struct stat& info);

}  // namespace stampora
