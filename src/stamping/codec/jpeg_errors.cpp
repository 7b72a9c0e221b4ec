/*
 * Turns libjpeg's fatal errors into JpegError exceptions, collects its warnings and keeps it from
 * printing. The callbacks find their handler through client_data, which must be set along with the
 * manager.
 */
#include "stamping/codec/jpeg_errors.h"

#include <algorithm>

namespace stampora {

namespace {

constexpr size_t MaxWarnings = 8;

std::string FormatMessage(j_common_ptr info) {
    char text[JMSG_LENGTH_MAX] = {};
    info->err->format_message(info, text);
    return text;
}

JpegErrorHandler& HandlerOf(j_common_ptr info) {
    return *static_cast<JpegErrorHandler*>(info->client_data);
}

[[noreturn]] void ThrowError(j_common_ptr info) {
    throw JpegError(FormatMessage(info));
}

void KeepWarning(j_common_ptr info, int level) {
    if (level >= 0) {
        return;  // trace messages
    }
    auto& warnings = HandlerOf(info).Warnings;
    std::string message = FormatMessage(info);
    // Damaged data can repeat a warning many times, so each text is kept once, up to MaxWarnings;
    // the count below still rises.
    if (warnings.size() < MaxWarnings &&
        std::find(warnings.begin(), warnings.end(), message) == warnings.end()) {
        warnings.push_back(std::move(message));
    }
    ++info->err->num_warnings;
}

void PrintNothing(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* PrepareJpegErrorManager(JpegErrorHandler& handler) {
    // Fills in every callback, format_message among them, so the replacements come after it.
    jpeg_std_error(&handler.Manager);
    handler.Manager.error_exit = ThrowError;
    handler.Manager.emit_message = KeepWarning;
    handler.Manager.output_message = PrintNothing;
    return &handler.Manager;
}

}  // namespace stampora
