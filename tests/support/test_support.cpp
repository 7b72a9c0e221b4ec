/*
 * Gives the tests their surroundings: temporary folders that vanish with their object, photos of
 * the shared collection, small one-colour JPEGs, and helpers that run commands and read, write or
 * list files. FolderOfPhotos draws each photo with WriteFlatJpeg and only then dates it, because
 * AddCaptureDate edits a file already on disk. SnapshotFiles joins ListFiles and ReadBytes into a
 * map by relative path, so two states of a folder compare with ==.
 */
#include "support/test_support.h"

#include <cstdio>  // jpeglib.h needs it first

#include <jpeglib.h>
#include <exiv2/exiv2.hpp>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace stampora::testing {

namespace fs = std::filesystem;

namespace {

// Every folder from the root down to this one lets others pass through.
bool EveryoneCanReach(const fs::path& folder) {
    std::error_code error;
    // The canonical path holds no symbolic links, so the parents are the folders really passed
    // through. A folder that cannot be resolved ends the loop at once and counts as out of reach.
    for (fs::path at = fs::canonical(folder, error); !error; at = at.parent_path()) {
        if ((fs::status(at, error).permissions() & fs::perms::others_exec) == fs::perms::none) {
            return false;
        }
        if (at == at.root_path()) {
            return true;
        }
    }
    return false;
}

fs::path TemporaryBase(TempFolder::Reach reach) {
    const fs::path own = fs::temp_directory_path();
    // A temporary folder below a private home (mode 0700) fails the check for other users; the
    // system's shared folders are then tried in turn.
    if (reach == TempFolder::Reach::ThisUser || EveryoneCanReach(own)) {
        return own;
    }
    for (const fs::path shared : {"/var/tmp", "/tmp"}) {
        if (EveryoneCanReach(shared)) {
            return shared;
        }
    }
    throw std::runtime_error("no temporary folder that every user can reach");
}

}  // namespace

TempFolder::TempFolder(Reach reach) {
    std::string pattern = (TemporaryBase(reach) / "stampora-test-XXXXXX").string();
    // mkdtemp writes the unique name over the six X, so it needs a writable string. The new folder
    // has mode 0700: the wider reach covers only its parents, and a test must open the folder
    // itself to others.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code error;
    // A test may have taken away the owner's rights, without which the contents could not be
    // deleted. The error code keeps both calls from throwing out of the destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path_, error);
}

fs::path SharedPhotosFolder() {
    const char* folder = std::getenv("STAMPORA_PHOTOS");
    // The fallback is relative, so it depends on the working directory of the test run.
    return folder != nullptr ? fs::path(folder) : fs::path("../shared/photos");
}

std::vector<ManifestRow> ReadManifest() {
    std::ifstream manifest(SharedPhotosFolder() / "MANIFEST.tsv");
    const auto fields = [](const std::string& line) {
        std::vector<std::string> values;
        std::stringstream row(line);
        for (std::string value; std::getline(row, value, '\t');) {
            values.push_back(value);
        }
        return values;
    };
    std::string line;
    std::getline(manifest, line);
    const auto columns = fields(line);
    std::vector<ManifestRow> rows;
    while (std::getline(manifest, line)) {
        const auto values = fields(line);
        ManifestRow row;
        for (size_t i = 0; i < columns.size(); ++i) {
            // getline yields no value after a final tab, so a row whose last cell is empty comes
            // out one short; it is filled with "" and every column name is present in every row.
            row[columns[i]] = i < values.size() ? values[i] : "";
        }
        rows.push_back(std::move(row));
    }
    if (rows.empty()) {
        throw std::runtime_error("the MANIFEST of the shared photos is missing or empty");
    }
    return rows;
}

fs::path SharedPhoto(const std::string& relative) {
    auto path = SharedPhotosFolder() / relative;
    if (!fs::is_regular_file(path)) {
        throw std::runtime_error("the shared photo " + path.string() + " is missing");
    }
    return path;
}

void WriteFlatJpeg(const fs::path& path, int width, int height, SyntheticKind kind, uint32_t rgb) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        throw std::runtime_error("cannot write " + path.string());
    }
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    const bool cmyk = kind == SyntheticKind::Cmyk || kind == SyntheticKind::AdobeCmyk;
    info.input_components = kind == SyntheticKind::Grey ? 1 : cmyk ? 4 : 3;
    info.in_color_space = kind == SyntheticKind::Grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // Reads in_color_space, so that must be set by now. It also resets the other parameters, so
    // quality and the Adobe marker come after it; for CMYK it turns the marker on, which the plain
    // kind must undo.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.write_Adobe_marker = kind == SyntheticKind::AdobeCmyk ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);

    const std::array<uint8_t, 3> colour = {
        static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
    // One row is enough: the picture is flat, and the same row is written for every line.
    std::vector<uint8_t> row(static_cast<size_t>(width) *
                             static_cast<size_t>(info.input_components));
    for (int x = 0; x < width; ++x) {
        uint8_t* pixel = &row[static_cast<size_t>(x * info.input_components)];
        if (kind == SyntheticKind::Grey) {
            pixel[0] = colour[0];
        } else if (cmyk) {
            // Ink = 255 - colour, no black; Adobe files store ink inverted.
            for (int c = 0; c < 3; ++c) {
                const uint8_t ink = static_cast<uint8_t>(255 - colour[static_cast<size_t>(c)]);
                // A red of 200 gives ink 55; the Adobe kind stores 255 - 55 = 200 again, and 255
                // for no black.
                pixel[c] = kind == SyntheticKind::AdobeCmyk ? static_cast<uint8_t>(255 - ink) : ink;
            }
            pixel[3] = kind == SyntheticKind::AdobeCmyk ? 255 : 0;
        } else {
            std::copy(colour.begin(), colour.end(), pixel);
        }
    }
    JSAMPROW rowPointer = row.data();
    while (info.next_scanline < info.image_height) {
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    // Writes the last buffered bytes through the FILE, so it must come before fclose.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

void AddCaptureDate(const fs::path& photo) {
    auto image = Exiv2::ImageFactory::open(photo.string());
    image->readMetadata();
    image->exifData()["Exif.Photo.DateTimeOriginal"] = "2024:03:20 10:00:00";
    image->writeMetadata();
}

fs::path FolderOfPhotos(const fs::path& folder, int count) {
    fs::create_directories(folder);
    for (int i = 1; i <= count; ++i) {
        const fs::path photo = folder / (std::to_string(i) + ".jpg");
        WriteFlatJpeg(photo, 64, 48, SyntheticKind::Rgb);
        AddCaptureDate(photo);
    }
    return folder;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 4096> buffer{};
    size_t got = 0;
    // Reads to the end before pclose, or a command with much output could still be writing to the
    // pipe. Only standard output arrives here.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.Output.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    // -1 stands for a shell that did not exit normally, such as one killed by a signal.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::vector<std::string> ListFiles(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // is_directory follows links, so a link to a folder is neither listed nor entered, while
        // links to files and dangling links are listed.
        if (!entry.is_directory()) {
            files.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    // The iterator's order is unspecified; sorting lets tests compare with a fixed list.
    std::sort(files.begin(), files.end());
    return files;
}

std::map<std::string, std::vector<uint8_t>> SnapshotFiles(const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& file : ListFiles(folder)) {
        if (!fs::is_symlink(folder / file)) {
            files[file] = ReadBytes(folder / file);
        }
    }
    return files;
}

}  // namespace stampora::testing
