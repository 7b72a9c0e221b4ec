#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "system/system_failure.h"

namespace stampora {

// What went wrong, and what was not right about a photo stamped all the same. The words a user
// reads are made from the kind and its particulars in one place for each language: EnglishText
// for the command line, the windows' own Persian text.
enum class ErrorKind {
    NotFound,          // Path: the item that names nothing
    BrokenLink,        // Path: a symbolic link to nothing
    CannotListFolder,  // Path, Detail: the system's reason
    CannotRead,        // Detail: the system's reason
    IsFolder,
    NotRegularFile,
    FileTooLarge,  // Bytes
    FileShrank,
    NotJpeg,        // Detail: the decoder's words
    NotHeif,        // Detail: libheif's words
    NotAPhoto,      // Path: a file named by itself that is no JPEG; Detail: its kind by name, if known
    TooManyPixels,  // Width, Height
    OutOfMemory,
    CannotEncode,         // Detail: the encoder's words
    BadVerticalMargin,    // Detail: the text that is not a number
    BadHorizontalMargin,  // Detail: the text
    BadSizeRatio,         // Detail: the text
    WouldReplaceSource,   // Path: the target that is the source itself
    CannotCreateFolder,   // Path, Detail
    ReadOnlyTarget,       // Path
    CannotWrite,          // Path, Detail
    DiskFull,             // Path
    SourceChanged,        // another file took the photo's place, or it was written, meanwhile
    Unserved,             // Why: the photo's coefficients cannot be stamped in place
    AlreadyStamped,       // the photo carries a stamp record
    NotStamped,           // the photo carries no stamp record to undo
    DamagedStampRecord,   // Detail: what is wrong with it
    BadOption,            // Detail: what is wrong with the command line, in English
    Unexpected,           // Detail
    // Width, Height: the picture's; Detail: its iMCU's size. A band past a partial iMCU would
    // show its padding.
    StripNotLossless,
    StripNotUndone,  // the stamp stands on a band added under the picture
};

// Why a photo's own coefficients cannot take a lossless stamp.
enum class UnservedReason {
    ArithmeticCoding,
    NotEightBit,
    Cmyk,
    ZeroInQuantizationTable,  // damaged: every block is divided by its values
    OtherComponents,          // neither grey, YCbCr nor RGB
    CoefficientsOutOfRange,   // damaged: values no 8-bit JPEG can hold
    NotJpeg,                  // a HEIC: its picture has no JPEG blocks to keep
};

struct Error {
    ErrorKind Kind = ErrorKind::Unexpected;
    std::string Path;
    std::string Detail;
    uint64_t Bytes = 0;
    uint64_t Width = 0;
    uint64_t Height = 0;
    UnservedReason Why = UnservedReason::ArithmeticCoding;
    // What the system said, by what the user can do about it, when it refused (Detail has its
    // words).
    SystemCause System = SystemCause::Other;
};

// What was not as it should be about a photo that was stamped all the same. Like an error, it is
// worded in one place for each language.
enum class WarningKind {
    DamagedData,   // Detail: the decoder's words about the damage it worked around
    EncodedAgain,  // Cause: why the lossless stamp could not serve, so the photo was encoded again
    NameTaken,     // Path: an earlier photo of the run that goes to Target; this one got a new name
    TimesNotSet,   // the file system refused the file times asked for; the file has new ones
    StampOutside,  // Pixels: how far the stamp's box reaches past the picture's edges
    NothingDrawn,  // the stamp's size is 0 or less, or its text is empty
    KeptBeside,    // Target: over a photo that is no JPEG, the stamped JPEG went beside it
    FlatColours,   // an HDR photo (PQ or HLG) in 8 bits without tone mapping
    // The photo holds no capture date (nor its name, when asked): the date stamped stands in
    // for it.
    DateFromModifiedTime,
    DateFromCreationTime,
    DateFromAccessTime,
    DateFromClock,
    DateFromTypedDate,
    FaintOnStrip,  // the stamp's colour and its band's are too close to read apart
};

struct Warning {
    WarningKind Kind = WarningKind::DamagedData;
    std::string Path;
    std::string Target;
    std::string Detail;
    std::optional<Error> Cause;
    int64_t Pixels = 0;
};

// A value, or the error that stands in its place; the caller must look.
template <typename T = void>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool HasValue() const { return state_.index() == 0; }
    explicit operator bool() const { return HasValue(); }

    T& Value() { return std::get<0>(state_); }
    const T& Value() const { return std::get<0>(state_); }
    T& operator*() { return Value(); }
    const T& operator*() const { return Value(); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    const Error& Failure() const { return std::get<1>(state_); }

  private:
    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
  public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool HasValue() const { return !error_.has_value(); }
    explicit operator bool() const { return HasValue(); }
    const Error& Failure() const { return *error_; }

  private:
    std::optional<Error> error_;
};

// The sentence a command-line user reads.
std::string EnglishText(const Error& error);
std::string EnglishText(const Warning& warning);
std::string EnglishText(UnservedReason reason);

}  // namespace stampora
