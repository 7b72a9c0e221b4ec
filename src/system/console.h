#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace stampora {

// Whether the stream is a terminal (a console window), not a file or a pipe.
bool IsTerminal(std::FILE* stream);

// Makes the console show the UTF-8 the program writes (Windows' consoles start in an old code
// page); nothing to do elsewhere.
void WriteUtf8ToConsole();

// The program's arguments, after its name, in UTF-8 whatever the system's code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace stampora
