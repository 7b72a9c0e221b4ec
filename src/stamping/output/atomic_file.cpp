#include "stamping/output/atomic_file.h"

#include "stamping/output/temporary_files.h"
#include "system/file_names.h"
#include "system/new_file.h"
#include "system/utf8_path.h"

namespace stampora {

namespace {

Error WriteFailure(const std::filesystem::path& path, const SystemFailure& failure) {
    if (failure.Cause == SystemCause::NoSpace) {
        return Error{.Kind = ErrorKind::DiskFull, .Path = Utf8Path(path), .System = failure.Cause};
    }
    return Error{.Kind = ErrorKind::CannotWrite,
                 .Path = Utf8Path(path),
                 .Detail = failure.Words,
                 .System = failure.Cause};
}

// A file marked read-only is one its owner asked to keep: it is not replaced.
Result<> RefuseReadOnlyTarget(const std::filesystem::path& target) {
    const auto status = StatusOf(target);
    if (status && status->Type == FileType::Regular && status->ReadOnly) {
        return Error{.Kind = ErrorKind::ReadOnlyTarget, .Path = Utf8Path(target)};
    }
    return {};
}

// A name the system does not take (Windows: "CON.jpg", "NUL", a trailing dot) is refused with
// a reason before anything is written: Windows would otherwise write to the device, or strip
// the dot and write to another name.
Result<> RefuseNameNotAllowed(const std::filesystem::path& target) {
    if (!NameIsAllowed(target.filename())) {
        return Error{.Kind = ErrorKind::CannotWrite,
                     .Path = Utf8Path(target),
                     .Detail = "the system does not take this name",
                     .System = SystemCause::NameRefused};
    }
    return {};
}

}  // namespace

Result<Written> WriteFileAtomically(const std::filesystem::path& target,
                                    std::span<const uint8_t> bytes,
                                    const std::optional<FileIdentity>& replaces,
                                    const std::optional<FileTimesToSet>& times) {
    const auto folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    if (auto refused = RefuseNameNotAllowed(target); !refused) {
        return refused.Failure();
    }
    if (auto refused = RefuseReadOnlyTarget(target); !refused) {
        return refused.Failure();
    }
    auto created = NewFile::Create(target, TemporaryNameFor(target));
    if (const auto* failure = std::get_if<SystemFailure>(&created)) {
        return WriteFailure(folder, *failure);
    }
    auto& file = std::get<NewFile>(created);
    file.KeepPermissionsOf(target);
    if (auto failure = file.Write(bytes)) {
        return WriteFailure(target, *failure);
    }
    // After the last write, which would move the modification time again.
    const Written written{.TimesSet = !times || file.SetTimes(times->Access, times->Modified)};
    if (auto failure = file.Finish()) {
        return WriteFailure(target, *failure);
    }
    // Checked as late as can be: the last moment before the rename.
    if (replaces && IdentityOf(target) != replaces) {
        return Error{.Kind = ErrorKind::SourceChanged};
    }
    if (auto failure = file.TakeTargetName()) {
        return WriteFailure(target, *failure);
    }
    return written;
}

}  // namespace stampora
