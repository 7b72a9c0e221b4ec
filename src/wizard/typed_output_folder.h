#pragma once

#include <QString>

#include <filesystem>
#include <optional>

namespace stampora {

// The output folder as typed or pasted into page 3's field: the folder, or a Persian note that
// says why the text is refused.
struct TypedOutputFolder {
    std::optional<std::filesystem::path> Folder;
    QString Note;  // empty when Folder is set
};

// Direction marks and isolates copied with a path out of a Persian sentence, the spaces and
// quotes around a pasted path, a file:// address and a leading "~" are taken as they are meant;
// an empty or relative path, control characters and a folder that cannot be made are refused.
TypedOutputFolder ReadTypedOutputFolder(const QString& typed);

// Said beside the field when the folder could not be made as the run started.
QString FolderNotMadeNote();

}  // namespace stampora
