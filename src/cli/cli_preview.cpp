/*
 * Makes a stamped preview of a single photo, saves it as PNG and reports how that went.
 * WritePreview has PhotoStamper produce the picture in memory and SavePng write it. A failure at
 * either step ends up in one PhotoOutcome, so the report and the exit code are both drawn from
 * that outcome.
 */
#include "cli/cli_preview.h"

#include <QSaveFile>

#include <cstdio>

#include "cli/cli_report.h"
#include "stamping/output/output_target.h"
#include "stamping/photo_preview.h"
#include "window_kit/path_text.h"
#include "system/utf8_path.h"

namespace stampora {

namespace {

constexpr int32_t PreviewLongerSide = 1024;
// zlib's fast levels: the best ones take longer than the whole preview before them.
constexpr int PngQuality = 80;

// Written whole or not at all: a failed write leaves no half a picture behind.
Result<> SavePng(const QImage& picture, const std::filesystem::path& file) {
    QSaveFile out(PathText(file));
    // The chain stops at the first step that fails. The file gets its final name in commit(), so
    // without it an older preview stays as it was.
    if (!out.open(QIODevice::WriteOnly) || !picture.save(&out, "PNG", PngQuality) || !out.commit()) {
        return Error{.Kind = ErrorKind::CannotWrite,
                     .Path = Utf8Path(file),
                     .Detail = out.errorString().toStdString()};
    }
    return {};
}

}  // namespace

int WritePreview(const CliOptions& options) {
    const auto& photo = options.Paths.front();
    std::error_code ignored;
    // When the two files can't be compared, as when the preview doesn't exist yet, equivalent()
    // gives false and the preview goes ahead.
    auto preview = std::filesystem::equivalent(options.PreviewFile, photo, ignored)
                       ? Result<PhotoPreview>(Error{.Kind = ErrorKind::WouldReplaceSource,
                                                    .Path = Utf8Path(options.PreviewFile)})
                       : PhotoStamper(options.Settings).PreviewPhoto(photo, PreviewLongerSide);
    PhotoOutcome outcome;
    if (preview) {
        outcome = preview->Outcome;
        if (auto saved = SavePng(preview->Picture, options.PreviewFile); !saved) {
            // Date and text found earlier stay in the outcome beside the write failure.
            outcome.Failure = saved.Failure();
        }
    } else {
        outcome.Source = AbsolutePath(photo);
        outcome.Failure = preview.Failure();
    }
    if (options.Json) {
        std::printf("%s\n", DescribeAsJson(outcome).c_str());
    } else {
        std::fprintf(outcome.Succeeded() ? stdout : stderr, "%s\n",
                     DescribeAsText(outcome, true).c_str());
    }
    return outcome.Succeeded() ? 0 : 1;
}

}  // namespace stampora
