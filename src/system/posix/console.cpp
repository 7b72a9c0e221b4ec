/*
 * Answers the console questions with POSIX calls and hands the arguments on byte for byte.
 */
#include "system/console.h"

#include <unistd.h>

#include <algorithm>

namespace stampora {

bool IsTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

void WriteUtf8ToConsole() {}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // The min keeps the range valid when argc is 0.
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

}  // namespace stampora
