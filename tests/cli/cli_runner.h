#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace stampora::testing {

struct CliRun {
    std::string Out;
    std::string Err;
    int ExitCode = -1;  // 124 when it had to be stopped
};

// The shell command that runs the real stampora-cli; the arguments are quoted here. A run that
// hangs is stopped after five minutes, so that it fails the test rather than the whole build.
// The launcher, shell words put before the binary, may run it as another user or under a tracer.
std::string CliCommand(const std::vector<std::string>& arguments, const std::string& launcher = "");

// Runs that command from the working folder.
CliRun RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder,
              const std::string& launcher = "");

// The two ways of stamping, as the arguments that choose them, and their names in a trace.
inline const std::vector<std::vector<std::string>> StampingModes = {{}, {"--lossless"}};
std::string ModeName(const std::vector<std::string>& mode);

// The first arguments followed by more.
std::vector<std::string> With(std::vector<std::string> first, const std::vector<std::string>& more);

std::vector<std::string> Lines(const std::string& text);
bool HasLineStartingWith(const std::string& text, const std::string& start);

// A writable copy of a photo of the shared collection.
void CopySharedPhoto(const std::string& relative, const std::filesystem::path& destination);

// The picture as libjpeg decodes it: equal for equal coefficients and tables.
std::string Pixels(const std::filesystem::path& photo);

// True when libjpeg decodes the whole file without a single complaint.
bool DecodesCleanly(const std::filesystem::path& path);

// True when a temporary file of the atomic write is left anywhere under the folder.
bool ContainsTemporary(const std::filesystem::path& folder);

}  // namespace stampora::testing
