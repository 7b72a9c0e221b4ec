/*
 * Turns errors, warnings, counts and date sources into the Persian text that the windows show.
 * Each PersianText goes through an overload of PersianWords, which picks the wording by Kind and,
 * for some kinds, narrows it by the system's cause or by the caller's PathInReason; Sentence then
 * puts the direction mark in front of the finished text. The overloads nest: a warning can carry
 * an error's words, and an error the clause for an UnservedReason. Paths and names taken from an
 * error or a warning pass through LeftToRight before they are joined in. Nothing is kept between
 * calls, but wording an error asks the file system whether its path is a folder.
 */
#include "window_kit/persian_text.h"

#include <QLocale>

#include <filesystem>
#include <system_error>

#include "system/utf8_path.h"
#include "window_kit/path_text.h"

namespace stampora {

namespace {

// A path or the system's English words, kept whole and left to right inside a Persian sentence.
QString LeftToRight(const std::string& text) {
    // fromStdString decodes UTF-8, the form Utf8Path gives on Windows, so Persian file names come
    // through whole.
    return LeftToRightRun(QString::fromStdString(text));
}

// A missing permission and a write-protected disk share one wording: for the reader both mean that
// nothing can be written there.
bool SaysReadOnly(const Error& error) {
    return error.System == SystemCause::AccessDenied ||
           error.System == SystemCause::ReadOnlyFileSystem;
}

// Takes the unsigned sizes and counts to PersianNumber, which is signed: a value must stay below
// 2^63 to be shown as it is.
QString Number(uint64_t value) {
    return PersianNumber(static_cast<int64_t>(value));
}

// Added by PersianText alone and not by PersianWords, because those texts are set inside one
// another and the mark belongs only at the start of the whole.
QString Sentence(const QString& text) {
    return QChar(0x200F) + text;  // reads right to left even where it starts with a path
}

// Gives a clause and not a sentence: it completes the "because" that ends the text of
// ErrorKind::Unserved, so a new reason must be worded to follow it.
QString PersianWords(UnservedReason reason) {
    switch (reason) {
        case UnservedReason::ArithmeticCoding: return QStringLiteral("با کدگذاری حسابی فشرده شده است");
        case UnservedReason::NotEightBit: return QStringLiteral("نمونه‌هایش 8 بیتی نیستند");
        case UnservedReason::Cmyk: return QStringLiteral("عکسی با رنگ‌های CMYK است");
        case UnservedReason::ZeroInQuantizationTable:
            return QStringLiteral("آسیب دیده است: یکی از جدول‌های کوانتش صفر دارد");
        case UnservedReason::OtherComponents:
            return QStringLiteral("رنگ‌هایش خاکستری، YCbCr یا RGB نیستند");
        case UnservedReason::CoefficientsOutOfRange:
            return QStringLiteral("آسیب دیده است: برخی ضریب‌هایش بیرون از اندازه‌اند");
        case UnservedReason::NotJpeg: return QStringLiteral("عکس ") + LeftToRight(std::string("JPEG")) + QStringLiteral(" نیست");
    }
    // Reached only by a value that has no case above. With no default label, a compiler that
    // checks switches over enums can point out a reason left without words.
    return {};
}

// The place matters only to CannotWrite and DiskFull; the other kinds word the error the same way
// for either value. The result has no direction mark yet, so that a warning can take it in as its
// cause.
QString PersianWords(const Error& error, PathInReason place = PathInReason::File) {
    const QString path = LeftToRight(error.Path);
    // A write is refused by the folder itself (its new file) or at the file's name (the rename).
    std::error_code ignored;
    // For a path that is an existing folder this is the path itself, otherwise its parent: "/out"
    // stays "/out", while "/out/a.jpg" gives "/out". The error_code overload keeps a failed lookup
    // from throwing; it counts as "not a folder" and the parent is named.
    const QString folder =
        LeftToRight(std::filesystem::is_directory(PathFromUtf8(error.Path), ignored)
                        ? error.Path
                        : Utf8Path(PathFromUtf8(error.Path).parent_path()));
    // Shown only for the three margin and size kinds, where it stands in quotation marks as the
    // text that is no valid number. Elsewhere Detail may hold the system's English words, which
    // stay out of the sentence.
    const QString text = LeftToRight(error.Detail);
    switch (error.Kind) {
        case ErrorKind::NotFound: return QStringLiteral("این پرونده یا پوشه پیدا نشد: ") + path;
        case ErrorKind::SourceChanged:
            return QStringLiteral("این عکس در میانهٔ کار تغییر کرد و دست‌نخورده ماند");
        case ErrorKind::BrokenLink:
            return QStringLiteral("این میان‌بر به چیزی اشاره می‌کند که وجود ندارد: ") + path;
        case ErrorKind::CannotListFolder:
            return QStringLiteral("پرونده‌های پوشه ") + path + " خوانده نشد";
        // The causes that tell the user something to act on come first; any other cause falls to
        // the plain "could not be read" at the end.
        case ErrorKind::CannotRead:
            // Listed when the run began, gone when its turn came: moved, deleted, a card taken out.
            if (error.System == SystemCause::NotFound) {
                return QStringLiteral("عکس دیگر آنجا نیست: در میانهٔ کار جابه‌جا یا پاک شد");
            }
            if (error.System == SystemCause::AccessDenied) {
                return QStringLiteral("پرونده خوانده نشد: اجازهٔ خواندن آن نیست");
            }
            if (error.System == SystemCause::InUse) {
                return QStringLiteral("پرونده خوانده نشد: برنامهٔ دیگری آن را باز نگه داشته است");
            }
            return QStringLiteral("پرونده خوانده نشد");
        case ErrorKind::IsFolder: return QStringLiteral("این یک پوشه است، نه عکس");
        case ErrorKind::NotRegularFile: return QStringLiteral("این یک پرونده معمولی نیست");
        case ErrorKind::FileTooLarge:
            return QStringLiteral("پرونده ") + Number(error.Bytes) +
                   QStringLiteral(" بایت است، بزرگ‌تر از هر عکسی");
        case ErrorKind::FileShrank: return QStringLiteral("پرونده هنگام خواندن کوتاه شد");
        case ErrorKind::NotAPhoto:
            return QStringLiteral("این پرونده عکسی نیست که برنامه بشناسد");
        case ErrorKind::NotJpeg:
            return QStringLiteral("این پرونده عکس ") + LeftToRight(std::string("JPEG")) +
                   QStringLiteral(" خوانایی نیست");
        case ErrorKind::NotHeif:
            return QStringLiteral("این پرونده عکس ") + LeftToRight(std::string("HEIF")) +
                   QStringLiteral(" خوانایی نیست");
        case ErrorKind::TooManyPixels:
            // Width and height are two separate numbers in Persian digits, joined by a Persian
            // word, so they follow the sentence's direction and need no run of their own.
            return QStringLiteral("عکس می‌گوید ") + Number(error.Width) +
                   QStringLiteral(" در ") + Number(error.Height) +
                   QStringLiteral(" نقطه است، بیش از آنچه مهر می‌خورد");
        case ErrorKind::OutOfMemory: return QStringLiteral("حافظه برای این عکس بس نیست");
        case ErrorKind::CannotEncode:
            return QStringLiteral("عکس مهرخورده ساخته نشد");
        case ErrorKind::BadVerticalMargin:
            return QStringLiteral("فاصله عمودی «") + text + QStringLiteral("» عدد درستی نیست");
        case ErrorKind::BadHorizontalMargin:
            return QStringLiteral("فاصله افقی «") + text + QStringLiteral("» عدد درستی نیست");
        case ErrorKind::BadSizeRatio:
            return QStringLiteral("نسبت اندازه «") + text + QStringLiteral("» عدد درستی نیست");
        case ErrorKind::WouldReplaceSource:
            return QStringLiteral("عکس مهرخورده جای خود عکس ") + path +
                   QStringLiteral(
                       " را می‌گرفت؛ پوشه خروجی دیگری برگزینید");
        case ErrorKind::CannotCreateFolder:
            if (SaysReadOnly(error)) {
                return QStringLiteral("پوشه ") + path +
                       QStringLiteral(" ساخته نشد: پوشهٔ بالای آن فقط‌خواندنی است");
            }
            return QStringLiteral("پوشه ") + path + QStringLiteral(" ساخته نشد");
        // Here the existing file is the read-only one; a folder that takes no writing is worded
        // under CannotWrite.
        case ErrorKind::ReadOnlyTarget:
            return QStringLiteral("پرونده ") + path +
                   QStringLiteral(" فقط‌خواندنی است و دست نخورد");
        case ErrorKind::CannotWrite:
            // A file held open and a refused name concern one file, so these two name the full
            // path even when the caller asked for the folder. They must stay ahead of the tests on
            // place, or that detail would be lost in the folder's sentence.
            if (error.System == SystemCause::InUse) {
                return QStringLiteral("پرونده ") + path +
                       QStringLiteral(" نوشته نشد: برنامهٔ دیگری آن را باز نگه داشته است");
            }
            if (error.System == SystemCause::NameRefused) {
                return QStringLiteral("پرونده ") + path +
                       QStringLiteral(" نوشته نشد: سیستم چنین نامی را نمی‌پذیرد");
            }
            if (SaysReadOnly(error)) {
                // With PathInReason::Folder, failures of many photos in one folder come out as the
                // same sentence, since the file's own name is not in it.
                return QStringLiteral("پوشه فقط‌خواندنی است؛ در ") +
                       (place == PathInReason::Folder ? folder : path) +
                       QStringLiteral(" چیزی نوشته نشد");
            }
            if (place == PathInReason::Folder) {
                return QStringLiteral("در پوشه ") + folder + QStringLiteral(" چیزی نوشته نشد");
            }
            return QStringLiteral("پرونده ") + path + QStringLiteral(" نوشته نشد");
        case ErrorKind::DiskFull:
            if (place == PathInReason::Folder) {
                return QStringLiteral("دیسک پر است؛ در پوشه ") + folder +
                       QStringLiteral(" چیزی نوشته نشد");
            }
            return QStringLiteral("دیسک پر است؛ ") + path + QStringLiteral(" نوشته نشد");
        case ErrorKind::Unserved:
            return QStringLiteral("این عکس را نمی‌توان بدون افت کیفیت مهر زد، چون ") +
                   PersianWords(error.Why);
        case ErrorKind::AlreadyStamped:
            return QStringLiteral("این عکس پیش‌تر مهر خورده است");
        case ErrorKind::NotStamped: return QStringLiteral("این عکس مهری ندارد که برداشته شود");
        case ErrorKind::DamagedStampRecord:
            return QStringLiteral("اطلاعات برداشتن مهر این عکس آسیب دیده است");
        case ErrorKind::StripNotLossless:
            // The size goes in as one left-to-right run with Latin digits: 4000 by 3001 reads
            // "4000x3001". As separate pieces, the Persian sentence around them could put the
            // height before the width.
            return QStringLiteral("نوار را نمی‌توان بدون افت کیفیت زیر این عکس افزود: اندازهٔ آن (") +
                   LeftToRight(std::to_string(error.Width) + "x" + std::to_string(error.Height)) +
                   QStringLiteral(") مضرب بلوک‌های ") + LeftToRight(error.Detail) +
                   QStringLiteral(
                       " آن نیست و حاشیهٔ پنهان آخرین بلوک‌ها پیدا می‌شد؛ آن را بدون حالت بی‌افت مهر بزنید");
        case ErrorKind::StripNotUndone:
            return QStringLiteral(
                "مهر این عکس روی نواری است که نسخه‌ای قدیمی‌تر زیر آن افزوده و نشان نداده کجای عکس است، پس برداشته نمی‌شود؛ عکسی که از آن ساخته شد همان اصل است");
        // These two have no wording of their own and leave the switch for the general "unexpected
        // error" below, as would a value without a case.
        case ErrorKind::BadOption:
        case ErrorKind::Unexpected: break;
    }
    return QStringLiteral("خطای پیش‌بینی‌نشده");
}

QString PersianWords(const Warning& warning) {
    switch (warning.Kind) {
        case WarningKind::DamagedData:
            return QStringLiteral("عکس آسیب دیده بود و آنچه از آن خوانده شد مهر خورد");
        case WarningKind::EncodedAgain:
            // Cause is read only when it is set. Its words are built with the default place, so a
            // cause that names a path names the file's and not the folder's.
            return QStringLiteral("همه عکس دوباره فشرده شد و کیفیتش کمی افت کرد: ") +
                   (warning.Cause ? PersianWords(*warning.Cause) : QString());
        case WarningKind::NameTaken:
            // Target is the name the photo was written under; Path is the other photo of the same
            // run that already took the original name.
            return QStringLiteral("با نام ") + LeftToRight(warning.Target) +
                   QStringLiteral(" نوشته شد، چون عکس ") + LeftToRight(warning.Path) +
                   QStringLiteral(" از همین اجرا به نام اصلی آن رفت");
        case WarningKind::StampOutside:
            return QStringLiteral("مهر ") + Number(static_cast<uint64_t>(warning.Pixels)) +
                   QStringLiteral(" نقطه از لبه عکس بیرون می‌افتد");
        case WarningKind::NothingDrawn:
            return QStringLiteral("چیزی کشیده نشد: اندازه مهر صفر یا متن آن خالی است");
        case WarningKind::FlatColours:
            return QStringLiteral("عکس ") + LeftToRight(std::string("HDR")) +
                   QStringLiteral(" است و رنگ‌هایش در عکس مهرخورده ممکن است کم‌جان بنماید");
        case WarningKind::KeptBeside:
            return QStringLiteral("عکس اصلی دست نخورد؛ عکس مهرخورده با نام ") +
                   LeftToRight(warning.Target) + QStringLiteral(" کنار آن نوشته شد");
        case WarningKind::DateFromModifiedTime:
            return QStringLiteral("تاریخ عکاسی در عکس نبود؛ تاریخ آخرین دستکاری پرونده به کار رفت");
        case WarningKind::DateFromCreationTime:
            return QStringLiteral("تاریخ عکاسی در عکس نبود؛ تاریخ ساخت پرونده به کار رفت");
        case WarningKind::DateFromAccessTime:
            return QStringLiteral("تاریخ عکاسی در عکس نبود؛ تاریخ آخرین دسترسی به پرونده به کار رفت");
        case WarningKind::DateFromClock:
            return QStringLiteral("تاریخ عکاسی در عکس نبود؛ تاریخ و ساعت همین اجرا به کار رفت");
        case WarningKind::DateFromTypedDate:
            return QStringLiteral("تاریخ عکاسی در عکس نبود؛ تاریخ واردشده به کار رفت");
        case WarningKind::TimesNotSet:
            return QStringLiteral(
                "تاریخ‌های خواسته‌شده روی فایل ثبت نشد و فایل مهرخورده تاریخ‌های تازه دارد");
        case WarningKind::FaintOnStrip:
            return QStringLiteral(
                "رنگ مهر به رنگ نوار زیر عکس نزدیک است و خوب خوانده نمی‌شود؛ رنگ دیگر یا سبک دورگیر یا قاب را برگزینید");
    }
    return QStringLiteral("هشدار");
}

}  // namespace

QString PersianText(const Error& error, PathInReason path) {
    return Sentence(PersianWords(error, path));
}

QString PersianText(const Warning& warning) {
    return Sentence(PersianWords(warning));
}

// The locale supplies the digits and the thousands separators, so 12345 is shown grouped, as 12
// and 345 in Persian digits. The error and warning texts reach it through Number.
QString PersianNumber(int64_t value) {
    return QLocale(QLocale::Persian, QLocale::Iran).toString(static_cast<qlonglong>(value));
}

// Gives a bare label, without the mark that Sentence adds to errors and warnings. The five sources
// that stand in for a missing date begin with the same word, which sets them apart from a date
// found in the EXIF or the file's name.
QString PersianDateSource(DateSource source) {
    switch (source) {
        case DateSource::DateTimeOriginal:
            return QStringLiteral("EXIF، زمان عکاسی (DateTimeOriginal)");
        case DateSource::DateTime: return QStringLiteral("EXIF، زمان ذخیره (DateTime)");
        case DateSource::FileName: return QStringLiteral("نام فایل");
        case DateSource::LastWriteTime:
            return QStringLiteral("جایگزین: تاریخ آخرین دستکاری فایل");
        case DateSource::CreationTime: return QStringLiteral("جایگزین: تاریخ ایجاد فایل");
        case DateSource::LastAccessTime:
            return QStringLiteral("جایگزین: تاریخ آخرین دسترسی به فایل");
        case DateSource::CurrentTime: return QStringLiteral("جایگزین: تاریخ فعلی سیستم");
        case DateSource::TypedDate: return QStringLiteral("جایگزین: تاریخ واردشده");
    }
    return {};
}

}  // namespace stampora
