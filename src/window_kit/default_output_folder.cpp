/*
 * Picks a folder path for output from the places Qt reports; it only builds the path and creates
 * nothing.
 */
#include "window_kit/default_output_folder.h"

#include <QDir>
#include <QStandardPaths>

#include "window_kit/path_text.h"

namespace stampora {

std::filesystem::path DefaultOutputFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt returns an empty string when it cannot determine the location.
    if (documents.isEmpty()) {
        documents = QDir::homePath();
    }
    return PathFromText(documents) / "Stampora";
}

}  // namespace stampora
