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

// Runs the real stampora-cli from the working folder; the arguments are quoted here. A run that
// hangs is stopped after five minutes, so that it fails the test rather than the whole build.
// The launcher, shell words put before the binary, may run it as another user.
CliRun RunCli(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder,
              const std::string& launcher = "");

std::vector<std::string> Lines(const std::string& text);
bool HasLineStartingWith(const std::string& text, const std::string& start);

// A writable copy of a photo of the shared collection.
void CopySharedPhoto(const std::string& relative, const std::filesystem::path& destination);

// True when libjpeg decodes the whole file without a single complaint.
bool DecodesCleanly(const std::filesystem::path& path);

// True when a temporary file of the atomic write is left anywhere under the folder.
bool ContainsTemporary(const std::filesystem::path& folder);

}  // namespace stampora::testing
