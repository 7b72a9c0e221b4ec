/*
 * Turns the program's reasons, errors and warnings into English text for the user. The three
 * overloads nest: a warning that carries a cause words it through the overload for errors, and an
 * error of kind Unserved ends with the text of its reason. Each one picks a phrase by kind and
 * fills in only the fields that kind needs, so a field left unset matters only where its kind
 * reads it. The texts are built anew and returned by value, and nothing here keeps state.
 */
#include "stamping/result.h"

namespace stampora {

std::string EnglishText(UnservedReason reason) {
    // There is no default label, so GCC's and Clang's -Wswitch can point out an enumerator added
    // without a text.
    switch (reason) {
        case UnservedReason::ArithmeticCoding: return "it is arithmetic-coded";
        case UnservedReason::NotEightBit: return "its samples are not 8-bit";
        case UnservedReason::Cmyk: return "it is a CMYK photo";
        case UnservedReason::ZeroInQuantizationTable:
            return "it is damaged: a quantization table holds a zero";
        case UnservedReason::OtherComponents:
            return "its colour components are not grey, YCbCr or RGB";
        case UnservedReason::CoefficientsOutOfRange:
            return "it is damaged: some of its coefficients are out of range";
        case UnservedReason::NotJpeg: return "it is not a JPEG";
    }
    // Reached only by a value that matches no case. A reason carries no words of its own, so the
    // result is empty, where the two overloads below fall back to Detail.
    return "";
}

// Some kinds name the path and others, such as CannotRead or IsFolder, leave it out, so whoever
// shows those must say which file is meant.
std::string EnglishText(const Error& error) {
    const std::string& path = error.Path;
    const std::string& detail = error.Detail;
    switch (error.Kind) {
        case ErrorKind::NotFound: return path + ": no such file or folder";
        case ErrorKind::BrokenLink: return path + ": a link to something that is not there";
        case ErrorKind::CannotListFolder: return path + ": cannot list the folder: " + detail;
        case ErrorKind::CannotRead:
            // System is looked at only for reading and writing. When another program holds the
            // file, that cause leads and Detail moves into brackets; with any other cause Detail
            // follows the colon directly.
            if (error.System == SystemCause::InUse) {
                return "cannot read the file: another program holds it open (" + detail + ")";
            }
            return "cannot read the file: " + detail;
        case ErrorKind::IsFolder: return "it is a folder, not a photo";
        case ErrorKind::NotRegularFile: return "it is not a regular file";
        case ErrorKind::FileTooLarge:
            return "the file is " + std::to_string(error.Bytes) +
                   " bytes long, larger than any photo";
        case ErrorKind::FileShrank: return "the file shrank while it was being read";
        case ErrorKind::NotAPhoto:
            // Detail is the name of the recognised format and may be empty. "PNG" gives "x.png:
            // not a photo the program takes (a PNG picture); only JPEG...", while an empty one
            // drops the brackets and keeps the rest.
            return path + ": not a photo the program takes" +
                   (detail.empty() ? std::string() : " (a " + detail + " picture)") +
                   "; only JPEG and HEIF (HEIC) photos are stamped";
        case ErrorKind::NotJpeg: return "not a readable JPEG photo: " + detail;
        case ErrorKind::NotHeif: return "not a readable HEIF photo: " + detail;
        case ErrorKind::SourceChanged:
            return "it changed while it was being stamped, and was left as it is";
        case ErrorKind::TooManyPixels:
            // Width and Height are the claimed size and must be set with this kind: 50000 and
            // 40000 give "the photo claims 50000 x 40000 pixels, more than can be stamped".
            return "the photo claims " + std::to_string(error.Width) + " x " +
                   std::to_string(error.Height) + " pixels, more than can be stamped";
        case ErrorKind::OutOfMemory: return "not enough memory for this photo";
        case ErrorKind::CannotEncode: return "cannot encode the stamped photo: " + detail;
        case ErrorKind::BadVerticalMargin:
            // For the two margins and the size ratio Detail is the rejected text itself, not a
            // cause, hence the quotes: "12.5" gives: the vertical margin "12.5" is not a whole
            // number.
            return "the vertical margin \"" + detail + "\" is not a whole number";
        case ErrorKind::BadHorizontalMargin:
            return "the horizontal margin \"" + detail + "\" is not a whole number";
        case ErrorKind::BadSizeRatio:
            return "the size ratio \"" + detail + "\" is not a whole number";
        case ErrorKind::WouldReplaceSource:
            return "the stamped photo would replace the source " + path +
                   "; choose another output folder";
        case ErrorKind::CannotCreateFolder:
            return "cannot create the folder " + path + ": " + detail;
        case ErrorKind::ReadOnlyTarget: return path + " is read-only and is left as it is";
        case ErrorKind::CannotWrite:
            if (error.System == SystemCause::InUse) {
                return "cannot write " + path + ": another program holds it open (" + detail + ")";
            }
            return "cannot write " + path + ": " + detail;
        case ErrorKind::DiskFull: return "cannot write " + path + ": the disk is full";
        // Why is read for this kind alone. NotEightBit gives "it cannot be stamped losslessly: its
        // samples are not 8-bit".
        case ErrorKind::Unserved: return "it cannot be stamped losslessly: " + EnglishText(error.Why);
        case ErrorKind::AlreadyStamped:
            return "it is already stamped (use --restamp to stamp it again, or --unstamp)";
        case ErrorKind::NotStamped: return "it carries no stamp that can be taken off";
        case ErrorKind::DamagedStampRecord: return "its stamp record is damaged: " + detail;
        // Detail is the whole message here, with nothing put before it, so it has to read as a
        // sentence by itself.
        case ErrorKind::BadOption: return detail;
        case ErrorKind::Unexpected: return "unexpected failure: " + detail;
        case ErrorKind::StripNotLossless:
            // Detail holds the block size as text. Width 1001, Height 750 and Detail "16x8" give
            // "its size (1001x750) is not a whole number of its 16x8 blocks".
            return "a band cannot be added under it losslessly: its size (" +
                   std::to_string(error.Width) + "x" + std::to_string(error.Height) +
                   ") is not a whole number of its " + detail +
                   " blocks, so the band would start inside the last ones and their padding would "
                   "show; stamp it without --lossless";
        case ErrorKind::StripNotUndone:
            return "its stamp stands on a band added under the picture by an older version, whose "
                   "record does not say where the band lies, so it is not taken off; the photo it "
                   "was made from is the original";
    }
    return detail;
}

std::string EnglishText(const Warning& warning) {
    switch (warning.Kind) {
        case WarningKind::DamagedData: return warning.Detail;
        case WarningKind::EncodedAgain:
            // Cause is optional and is dereferenced only when set. A cause of kind Unserved with
            // the reason Cmyk gives "stamped by encoding the whole photo again: it cannot be
            // stamped losslessly: it is a CMYK photo"; without a cause nothing follows the colon.
            return "stamped by encoding the whole photo again: " +
                   (warning.Cause ? EnglishText(*warning.Cause) : std::string());
        case WarningKind::NameTaken:
            // Two files meet in this text: Target is the name this photo was written under, Path
            // the other one of the run that takes the name it would have had.
            return "written as " + warning.Target + ", since " + warning.Path +
                   " of the same run goes to the name it would have had";
        case WarningKind::StampOutside:
            return "the stamp falls outside the picture by " + std::to_string(warning.Pixels) +
                   " px";
        case WarningKind::NothingDrawn:
            return "nothing is drawn: the stamp's size is 0 or its text is empty";
        case WarningKind::FlatColours:
            return "an HDR photo: in the stamped JPEG its colours may look flat";
        case WarningKind::KeptBeside:
            return "the original is kept as it was; the stamped JPEG is written beside it as " +
                   warning.Target;
        // This kind and the four after it share their opening words and differ in where the
        // substitute date came from, so the user can judge how far to trust it.
        case WarningKind::DateFromModifiedTime:
            return "no capture date in the photo; the file's modification time was used";
        case WarningKind::DateFromCreationTime:
            return "no capture date in the photo; the file's creation time was used";
        case WarningKind::DateFromAccessTime:
            return "no capture date in the photo; the file's last access time was used";
        case WarningKind::DateFromClock:
            return "no capture date in the photo; the date and time of the run were used";
        case WarningKind::DateFromTypedDate:
            return "no capture date in the photo; the typed date was used";
        case WarningKind::TimesNotSet:
            return "the file system did not take the file times asked for; the stamped photo has "
                   "new ones";
        case WarningKind::FaintOnStrip:
            return "the stamp's colour is too close to the band's to be read well; choose another "
                   "colour, or an outline or box style";
    }
    return warning.Detail;
}

}  // namespace stampora
