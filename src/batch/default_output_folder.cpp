/*
 * Builds the path of a Stampora folder under the user's documents, or under the home folder when
 * Qt reports none.
 */
#include "batch/default_output_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace stampora {

std::filesystem::path DefaultOutputFolder() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        documents = QDir::homePath();
    }
    return std::filesystem::path(documents.toStdString()) / "Stampora";
}

}  // namespace stampora
