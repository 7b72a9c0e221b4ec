// Afghanistan's month and weekday names on the pixels: every face a stamp can be drawn in shapes
// Pashto's own letters from one face, joined; and the names stamped on a real photo read back as
// the names they are, by matching the stamp's ink against each name drawn alone in the same face.

#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "calendar/calendar_names.h"
#include "stamping/codec/jpeg_decoder.h"
#include "stamping/drawing/stamp_font.h"
#include "stamping/process_photo.h"
#include "support/test_support.h"

namespace stampora {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::SharedPhoto;
using testing::TempFolder;

QString Q(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text));
}

// Every name of Afghanistan's two sets, and Pashto's weekdays.
std::vector<QString> AfghanNames() {
    std::vector<QString> names;
    for (const auto& set : {DariMonthNames, PashtoMonthNames}) {
        for (const auto name : set) {
            names.push_back(Q(name));
        }
    }
    for (const auto name : PashtoWeekdayNames) {
        names.push_back(Q(name));
    }
    return names;
}

struct Shaped {
    std::vector<QString> Faces;  // one a glyph run
    std::vector<quint32> Glyphs;
};

Shaped Shape(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    Shaped shaped;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        shaped.Faces.push_back(run.rawFont().familyName());
        const auto glyphs = run.glyphIndexes();
        shaped.Glyphs.insert(shaped.Glyphs.end(), glyphs.begin(), glyphs.end());
    }
    return shaped;
}

// Whether two letters of the word join: one that joins on both sides, then one that joins back.
bool HasJoin(const QString& word) {
    for (qsizetype i = 0; i + 1 < word.size(); ++i) {
        const auto next = word[i + 1].joiningType();
        if (word[i].joiningType() == QChar::Joining_Dual &&
            (next == QChar::Joining_Dual || next == QChar::Joining_Right)) {
            return true;
        }
    }
    return false;
}

StampSettings PashtoSettings(const std::string& family) {
    StampSettings settings;
    settings.FontFamily = family;
    settings.MonthNames = MonthNameSet::Pashto;
    ClearStampTemplate(settings.Template);
    AppendStampItem(settings.Template, ikWeekday);
    AppendStampItem(settings.Template, ikMonthName);
    return settings;
}

// Nazli has none of Pashto's own letters and DejaVu Sans no U+06CD: Qt would take the missing
// letters from another face, shaped apart and so not joined to their neighbours. The stamp is
// then drawn in the first face that has every letter; a face that has them all is kept.
TEST(AfghanNames, EveryFaceDrawsPashtosLettersFromOneFaceJoined) {
    struct Case {
        std::string requested;
        QString drawnIn;
    };
    const Case cases[] = {
        {"B Zar", "Noto Naskh Arabic"},  // not installed
        {"Noto Naskh Arabic", "Noto Naskh Arabic"},
        {"Amiri", "Amiri"},
        {"Nazli", "Noto Naskh Arabic"},
        {"Noto Sans Arabic", "Noto Sans Arabic"},
        {"DejaVu Sans", "Noto Naskh Arabic"},
    };
    for (const char16_t letter : {u'\u06AB', u'\u069A', u'\u0693', u'\u0696', u'\u06CD'}) {
        ASSERT_FALSE(QRawFont::fromFont(QFont("Nazli")).supportsCharacter(QChar(letter)))
            << "the fixture needs a face without the letter";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        QFont font = PrepareStampFont(PashtoSettings(c.requested)).Font;
        font.setPixelSize(48);
        for (const QString& name : AfghanNames()) {
            const Shaped word = Shape(name, font);
            EXPECT_EQ(word.Faces, std::vector<QString>{c.drawnIn}) << name.toStdString();
            EXPECT_EQ(std::count(word.Glyphs.begin(), word.Glyphs.end(), 0u), 0)
                << name.toStdString() << " has a missing glyph";
            // Joined letters take their contextual forms: the word's glyphs are not the letters'
            // isolated ones (وری and وږی have no join: waw and the rehs join on one side only).
            if (!HasJoin(name)) {
                continue;
            }
            std::set<quint32> isolated;
            for (const QChar letter : name) {
                const auto alone = Shape(QString(letter), font).Glyphs;
                isolated.insert(alone.begin(), alone.end());
            }
            const std::set<quint32> inWord(word.Glyphs.begin(), word.Glyphs.end());
            EXPECT_NE(inWord, isolated) << name.toStdString() << " is not joined";
        }
    }
    // With Iran's names and no Persian digits, a face that has their letters stays first.
    StampSettings iran = PashtoSettings("DejaVu Sans");
    iran.MonthNames = MonthNameSet::Iran;
    EXPECT_EQ(PrepareStampFont(iran).Font.families().value(0), QStringLiteral("DejaVu Sans"));
}

// The pixels of an image where ink is: far from the photo as it was (the stamp's magenta), or,
// for a name drawn alone on white, dark.
struct Ink {
    int Width = 0;
    int Height = 0;
    std::vector<bool> At;

    bool Inked(int x, int y) const {
        return x >= 0 && y >= 0 && x < Width && y < Height && At[size_t(y * Width + x)];
    }
};

// The ink cropped to the box around it.
Ink Cropped(const Ink& ink) {
    int left = ink.Width, top = ink.Height, right = -1, bottom = -1;
    for (int y = 0; y < ink.Height; ++y) {
        for (int x = 0; x < ink.Width; ++x) {
            if (ink.Inked(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    Ink crop{std::max(0, right - left + 1), std::max(0, bottom - top + 1), {}};
    crop.At.resize(size_t(crop.Width * crop.Height));
    for (int y = 0; y < crop.Height; ++y) {
        for (int x = 0; x < crop.Width; ++x) {
            crop.At[size_t(y * crop.Width + x)] = ink.Inked(left + x, top + y);
        }
    }
    return crop;
}

Ink StampInk(const DecodedPhoto& before, const DecodedPhoto& after) {
    Ink ink{after.Width, after.Height, std::vector<bool>(size_t(after.Width * after.Height))};
    for (int y = 0; y < after.Height; ++y) {
        for (int x = 0; x < after.Width; ++x) {
            const uint8_t* a = before.Row(y) + x * 3;
            const uint8_t* b = after.Row(y) + x * 3;
            int distance = 0;
            for (int i = 0; i < 3; ++i) {
                distance += std::abs(int(a[i]) - int(b[i]));
            }
            ink.At[size_t(y * ink.Width + x)] = distance > 200;
        }
    }
    return Cropped(ink);
}

// The name drawn alone, right to left, in the stamp's face and size, black on white.
Ink DrawnAlone(const QString& name, const QFont& font) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(name) + 2 * metrics.height(), 2 * metrics.height(),
                 QImage::Format_Grayscale8);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
        option.setTextDirection(Qt::RightToLeft);
        painter.drawText(
            QRectF(metrics.height(), metrics.height() / 2.0, image.width(), image.height()), name,
            option);
    }
    Ink ink{image.width(), image.height(),
            std::vector<bool>(size_t(image.width() * image.height()))};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ink.At[size_t(y * ink.Width + x)] = image.constScanLine(y)[x] < 128;
        }
    }
    return Cropped(ink);
}

// How much of the ink the two share, their boxes laid over each other at the top right (the
// line's start): 1 for the same shape.
double Overlap(const Ink& a, const Ink& b) {
    const int width = std::max(a.Width, b.Width);
    const int height = std::max(a.Height, b.Height);
    int both = 0, either = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inA = a.Inked(a.Width - width + x, y);
            const bool inB = b.Inked(b.Width - width + x, y);
            both += inA && inB ? 1 : 0;
            either += inA || inB ? 1 : 0;
        }
    }
    return either == 0 ? 0 : double(both) / either;
}

// Each stamp reads back as its name: of every month and weekday name of the three sets, drawn
// alone in the stamp's face, the one that matches its ink best is the name stamped, and well.
TEST(AfghanNames, StampedNamesReadBackFromThePixels) {
    constexpr int PixelSize = 72;
    struct Case {
        MonthNameSet names;
        StampItemKind item;
        int month;
        int day;  // 1402/1/1 is a Tuesday
        std::u16string_view expected;
    };
    using enum MonthNameSet;
    const Case cases[] = {
        {Dari, ikMonthName, 1, 1, DariMonthNames[0]},
        {Dari, ikMonthName, 6, 1, DariMonthNames[5]},
        {Dari, ikMonthName, 11, 1, DariMonthNames[10]},
        {Pashto, ikMonthName, 3, 1, PashtoMonthNames[2]},  // غبرګولی
        {Pashto, ikMonthName, 4, 1, PashtoMonthNames[3]},  // چنګاښ
        {Pashto, ikMonthName, 6, 1, PashtoMonthNames[5]},  // وږی
        {Pashto, ikMonthName, 8, 1, PashtoMonthNames[7]},  // لړم
        {Pashto, ikMonthName, 9, 1, PashtoMonthNames[8]},  // لیندۍ
        {Pashto, ikWeekday, 1, 1, PashtoWeekdayNames[3]},  // درېنۍ
        {Pashto, ikWeekday, 1, 2, PashtoWeekdayNames[4]},  // څلرنۍ
        {Pashto, ikWeekday, 1, 3, PashtoWeekdayNames[5]},  // پينځنۍ
    };
    std::vector<QString> candidates;
    for (const MonthNameSet set : {Iran, Dari, Pashto}) {
        for (const auto name : MonthNamesOf(set)) {
            candidates.push_back(Q(name));
        }
        for (const auto name : WeekdayNamesOf(set)) {
            candidates.push_back(Q(name));
        }
    }
    TempFolder temp;
    const fs::path photo = temp / "landscape.jpg";
    fs::copy_file(SharedPhoto("recurser/Landscape_1.jpg"), photo);  // no date of its own
    DecodedPhoto before;
    ASSERT_TRUE(DecodeJpeg(ReadBytes(photo), DecodeExtent::FullImage, before));
    for (const auto& c : cases) {
        const QString expected = Q(c.expected);
        SCOPED_TRACE(expected.toStdString());
        StampSettings settings;
        settings.MonthNames = c.names;
        ClearStampTemplate(settings.Template);
        AppendStampItem(settings.Template, c.item);
        settings.Fallback = FallbackSource::TypedDate;
        settings.TypedDate = {1402, c.month, c.day, 12, 0, 0};
        settings.AutoSize = false;
        settings.SizeInPoints = false;
        settings.FontSize = PixelSize;
        settings.ColorRgb = 0xFF00FF;
        settings.Where = Placement::InNewPath;
        settings.OutputFolder = temp / "out";
        fs::create_directories(settings.OutputFolder);
        const PhotoOutcome outcome = ProcessPhoto(photo, settings);
        ASSERT_TRUE(outcome.Succeeded()) << EnglishText(*outcome.Failure);
        ASSERT_EQ(QString::fromStdU16String(outcome.Text), expected + u' ');
        DecodedPhoto after;
        ASSERT_TRUE(DecodeJpeg(ReadBytes(outcome.Target), DecodeExtent::FullImage, after));
        const Ink stamped = StampInk(before, after);

        QFont font = PrepareStampFont(settings).Font;
        font.setPixelSize(PixelSize);
        QString best;
        double bestOverlap = 0;
        double expectedOverlap = 0;
        for (const QString& candidate : candidates) {
            const double overlap = Overlap(stamped, DrawnAlone(candidate, font));
            if (candidate == expected) {
                expectedOverlap = overlap;
            }
            if (overlap > bestOverlap) {
                bestOverlap = overlap;
                best = candidate;
            }
        }
        EXPECT_EQ(best.toStdString(), expected.toStdString());
        EXPECT_GT(expectedOverlap, 0.7);
        // The Iranian name of the same month is told apart.
        const QString iran = c.item == ikWeekday ? Q(PersianWeekdayNames[size_t((c.day + 2) % 7)])
                                                 : Q(JalaliMonthNames[size_t(c.month - 1)]);
        EXPECT_LT(Overlap(stamped, DrawnAlone(iran, font)), expectedOverlap - 0.2);
    }
}

}  // namespace
}  // namespace stampora
