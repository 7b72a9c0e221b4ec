#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace stampora::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    // Who must be able to reach the folder: this user, or every user (a test that runs the
    // program as another user). A private TMPDIR (mode 0700, as a per-user runtime folder is)
    // is then passed over for the first of /var/tmp and /tmp that everyone can reach.
    enum class Reach { ThisUser, EveryUser };

    explicit TempFolder(Reach reach = Reach::ThisUser);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// A photo of the shared collection, by its path in the MANIFEST.
std::filesystem::path SharedPhoto(const std::string& relative);
std::filesystem::path SharedPhotosFolder();

// The rows of the shared photos' MANIFEST, each by its column names.
using ManifestRow = std::map<std::string, std::string>;
std::vector<ManifestRow> ReadManifest();

enum class SyntheticKind { Rgb, Grey, Cmyk, AdobeCmyk };

// Writes a JPEG of one flat colour (0xRRGGBB; for CMYK the ink values come from it) with libjpeg.
void WriteFlatJpeg(const std::filesystem::path& path, int width, int height, SyntheticKind kind,
                   uint32_t rgb = 0x808080);

// Writes a camera's capture date into the photo's EXIF, so that a run stamps it without the
// warning of a stand-in date.
void AddCaptureDate(const std::filesystem::path& photo);

// A new folder of small photos named 1.jpg, 2.jpg, ... up to count, each with a capture date.
std::filesystem::path FolderOfPhotos(const std::filesystem::path& folder, int count);

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// Runs a shell command; gives what it printed on standard output, and its exit status.
struct CommandResult {
    std::string Output;
    int ExitCode = -1;
};
CommandResult RunCommand(const std::string& command);

// Single-quoted for the shell.
std::string ShellQuote(const std::string& text);

// Every file under a folder, recursively, as paths relative to it.
std::vector<std::string> ListFiles(const std::filesystem::path& folder);

// Every file under a folder that is not a symbolic link, with its bytes.
std::map<std::string, std::vector<uint8_t>> SnapshotFiles(const std::filesystem::path& folder);

}  // namespace stampora::testing
