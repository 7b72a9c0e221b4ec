/*
 * Reads photos from disk in two ways. ReadWholeFile fills a buffer with a complete file, once
 * CheckIsPhotoSized has accepted the open file's status, and gives the identity found there;
 * ReadUntouched takes a piece from an offset without moving the access time and reports a failure
 * as nothing.
 */
#include "stamping/photo_file.h"

#include "system/file_reader.h"

namespace stampora {

namespace {

// Far above any camera's photo; a larger ".jpg" is something else and is not read into memory.
constexpr int64_t MaxPhotoBytes = int64_t{1} << 30;

Error CannotRead(const SystemFailure& failure) {
    return Error{.Kind = ErrorKind::CannotRead, .Detail = failure.Words, .System = failure.Cause};
}

// Checks what the open file is before reading it.
Result<> CheckIsPhotoSized(const FileStatus& status) {
    if (status.Type == FileType::Folder) {
        return Error{.Kind = ErrorKind::IsFolder};
    }
    if (status.Type != FileType::Regular) {
        return Error{.Kind = ErrorKind::NotRegularFile};
    }
    // Exactly 1 GiB still passes. ReadWholeFile checks this before it resizes the buffer, so the
    // limit also bounds the memory asked for.
    if (status.Identity.Size > MaxPhotoBytes) {
        return Error{.Kind = ErrorKind::FileTooLarge,
                     .Bytes = static_cast<uint64_t>(status.Identity.Size)};
    }
    return {};
}

}  // namespace

std::optional<size_t> ReadUntouched(const std::filesystem::path& path, uint64_t offset,
                                     std::span<uint8_t> bytes) {
    auto file = FileReader::Open(path, FileReader::AccessTime::Untouched);
    if (auto* reader = std::get_if<FileReader>(&file)) {
        const auto read = reader->ReadAt(offset, bytes);
        if (const auto* count = std::get_if<size_t>(&read)) {
            return *count;
        }
    }
    return std::nullopt;
}

Result<FileIdentity> ReadWholeFile(const std::filesystem::path& path,
                                   std::vector<uint8_t>& bytes) {
    auto file = FileReader::Open(path);
    if (const auto* failure = std::get_if<SystemFailure>(&file)) {
        return CannotRead(*failure);
    }
    auto& reader = std::get<FileReader>(file);
    // Asked of the open file, not of the path, so the checks and the read concern the same file.
    const auto status = reader.Status();
    if (!status) {
        return Error{.Kind = ErrorKind::CannotRead};
    }
    if (auto sized = CheckIsPhotoSized(*status); !sized) {
        return sized.Failure();
    }
    bytes.resize(static_cast<size_t>(status->Identity.Size));
    const auto read = reader.ReadAt(0, bytes);
    if (const auto* failure = std::get_if<SystemFailure>(&read)) {
        return CannotRead(*failure);
    }
    // Fewer bytes than the status promised mean the file was cut short in between; the buffer's
    // tail then holds no photo data.
    if (std::get<size_t>(read) < bytes.size()) {
        return Error{.Kind = ErrorKind::FileShrank};
    }
    return status->Identity;
}

}  // namespace stampora
