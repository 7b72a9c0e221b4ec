/*
 * Builds stamp templates, from the ready-made set or item by item, and compares the text
 * ComposeStampText makes of them with exact UTF-16 strings. In these texts each item that is kept
 * is followed by one space, even the last, so the spaces in the expected strings matter. The later
 * tests cover the template itself: its limit of 32 items, and how removing, clearing or applying a
 * ready-made template leaves its entries.
 */
#include "calendar/stamp_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

namespace stampora {
namespace {

// In field order: year, month, day, hour, minute, second. Day, minute and second are all 10, so
// this sample alone cannot show a mix-up between them.
const StampDateTime PreviewSample{1393, 12, 10, 11, 10, 10};
const std::u16string Esfand = u"\u0627\u0633\u0641\u0646\u062F";

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out += "U+" + std::to_string(static_cast<int>(c));
        }
    }
    return out;
}

// Items written as words: Y, M, D, N, h, m and s are the year, month, day, month name, hour,
// minute and second; any other word is a text item.
StampTemplate TemplateOf(std::u16string_view words) {
    static const std::map<std::u16string_view, StampItemKind> kinds = {
        {u"Y", ikYear}, {u"M", ikMonth},  {u"D", ikDay},   {u"N", ikMonthName},
        {u"h", ikHour}, {u"m", ikMinute}, {u"s", ikSecond}};
    StampTemplate stampTemplate;
    while (!words.empty()) {
        // Without a further space, find gives npos, and the minimum makes the rest of the string
        // the last word.
        const auto end = std::min(words.find(u' '), words.size());
        const auto word = words.substr(0, end);
        const auto kind = kinds.find(word);
        AppendStampItem(stampTemplate, kind == kinds.end() ? ikText : kind->second, word);
        // Drops the word and the space after it, but no more than is left, as remove_prefix
        // requires: "h : m" becomes ": m", and a final "m" becomes empty. Two spaces in a row
        // would add an empty text item.
        words.remove_prefix(std::min(end + 1, words.size()));
    }
    return stampTemplate;
}

TEST(ComposeStampText, ReadyMadeTemplatesGiveTheWorkedExamples) {
    struct Case {
        int32_t index;
        std::u16string expected;
        // In UTF-16 units, which pins the runs of spaces that are hard to count by eye. Template
        // 0: "10 " is 3, the month name and its space 6, the year 4, the four spaces 4 and "10 :
        // 11 " 8, together 25.
        size_t length;
    };
    const Case cases[] = {
        {0, u"10 " + Esfand + u" 1393    10 : 11 ", 25},
        {1, u"10 / 12 / 1393    10 : 11 ", 26},
        {2, u"10 / 12 / 1393 ", 15},
        {3, u"10 " + Esfand + u" 1393 ", 14},
        {4, Esfand + u" 1393 ", 11},
    };
    for (const auto& c : cases) {
        const auto text = ComposeStampText(ReadyMadeStampTemplate(c.index), PreviewSample);
        EXPECT_EQ(text, c.expected) << "template " << c.index << ": " << Utf8(text);
        EXPECT_EQ(text.size(), c.length) << "template " << c.index;
    }
    const std::u16string farvardin = u"\u0641\u0631\u0648\u0631\u062F\u06CC\u0646";
    // Hour 9 and minute 7 differ from each other and from the day, which shows that this template
    // puts the minute before the hour and leaves the second out.
    EXPECT_EQ(ComposeStampText(ReadyMadeStampTemplate(0), {1394, 1, 5, 9, 7, 3}),
              u"5 " + farvardin + u" 1394    7 : 9 ");
}

// Persian digits replace every digit of a number and nothing else; two-digit time pads minutes
// and seconds only; a stamp without a time of day loses its time items.
TEST(ComposeStampText, TheFormChangesOnlyTheNumbersItIsAbout) {
    // A digit in a text item is text, not a number.
    const StampTemplate dateAndTime = TemplateOf(u"Y / M / D v2 h : m : s");
    // 1398/7/26 15:40:8 holds each of the ten digits.
    const StampDateTime everyDigit{1398, 7, 26, 15, 40, 8};
    const StampDateTime small{1403, 1, 5, 7, 6, 0};
    const StampDateTime negative{-12, 5, 0, -1, -7, 59};
    struct Case {
        StampDateTime dateTime;
        // An empty form keeps Western digits, unpadded numbers and the time items, so each case
        // names only what it changes.
        StampTextForm form;
        std::u16string expected;
    };
    const Case cases[] = {
        {everyDigit, {}, u"1398 / 7 / 26 v2 15 : 40 : 8 "},
        {everyDigit,
         {.PersianDigits = true},
         u"\u06F1\u06F3\u06F9\u06F8 / \u06F7 / \u06F2\u06F6 v2 \u06F1\u06F5 : \u06F4\u06F0 : "
         u"\u06F8 "},
        {everyDigit, {.TwoDigitTime = true}, u"1398 / 7 / 26 v2 15 : 40 : 08 "},
        // Hours, days and months keep one digit.
        {small, {.TwoDigitTime = true}, u"1403 / 1 / 5 v2 7 : 06 : 00 "},
        {small,
         {.PersianDigits = true, .TwoDigitTime = true},
         u"\u06F1\u06F4\u06F0\u06F3 / \u06F1 / \u06F5 v2 \u06F7 : \u06F0\u06F6 : "
         u"\u06F0\u06F0 "},
        // A minus sign stays, and a number below zero is not padded.
        {negative,
         {.PersianDigits = true, .TwoDigitTime = true},
         u"-\u06F1\u06F2 / \u06F5 / \u06F0 v2 -\u06F1 : -\u06F7 : \u06F5\u06F9 "},
        // The text between the day and the hour stays; the ":" between two time items goes.
        {everyDigit, {.WithTime = false}, u"1398 / 7 / 26 v2 "},
        {everyDigit,
         {.PersianDigits = true, .TwoDigitTime = true, .WithTime = false},
         u"\u06F1\u06F3\u06F9\u06F8 / \u06F7 / \u06F2\u06F6 v2 "},
    };
    for (const auto& c : cases) {
        const auto text = ComposeStampText(dateAndTime, c.dateTime, c.form);
        EXPECT_EQ(text, c.expected) << Utf8(text);
    }
}

// A text item goes only if the nearest items on both sides that are not text are time items. In "h
// : m - D N" the ":" stands between hour and minute and goes, while the "-" stands between minute
// and day and stays. The month name counts as a date item.
TEST(ComposeStampText, WithoutATimeOfDayTheTimeItemsAndTheTextBetweenThemGo) {
    struct Case {
        const char* name;
        StampTemplate stampTemplate;
        std::u16string expected;
    };
    const Case cases[] = {
        // The two spaces between the year and the time are text between a date and a time item.
        {"ready-made 0", ReadyMadeStampTemplate(0), u"10 " + Esfand + u" 1393    "},
        {"ready-made 1", ReadyMadeStampTemplate(1), u"10 / 12 / 1393    "},
        {"ready-made 2", ReadyMadeStampTemplate(2), u"10 / 12 / 1393 "},
        {"time first", TemplateOf(u"h : m - D N"), u"- 10 " + Esfand + u" "},
        // Every text item between two time items goes, however many stand there.
        {"texts in a row", TemplateOf(u"D h x , m s"), u"10 "},
        {"time only", TemplateOf(u"h : m"), u""},
    };
    for (const auto& c : cases) {
        const auto text = ComposeStampText(c.stampTemplate, PreviewSample, {.WithTime = false});
        EXPECT_EQ(text, c.expected) << c.name << ": " << Utf8(text);
    }
}

// The names are spelled as escapes because some Persian and Arabic letters look alike: the yeh
// here is U+06CC, and U+064A in its place would be hard to notice on screen.
TEST(JalaliMonthNames, HaveTheExactCodePoints) {
    const std::u16string expected[] = {
        u"\u0641\u0631\u0648\u0631\u062F\u06CC\u0646",
        u"\u0627\u0631\u062F\u06CC\u0628\u0647\u0634\u062A",
        u"\u062E\u0631\u062F\u0627\u062F",
        u"\u062A\u06CC\u0631",
        u"\u0645\u0631\u062F\u0627\u062F",
        u"\u0634\u0647\u0631\u06CC\u0648\u0631",
        u"\u0645\u0647\u0631",
        u"\u0622\u0628\u0627\u0646",
        u"\u0622\u0630\u0631",
        u"\u062F\u06CC",
        u"\u0628\u0647\u0645\u0646",
        u"\u0627\u0633\u0641\u0646\u062F",
    };
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(std::u16string(JalaliMonthNames[i]), expected[i]) << "month " << i + 1;
    }
}

TEST(ComposeStampText, EdgeCases) {
    StampTemplate empty;
    EXPECT_EQ(ComposeStampText(empty, PreviewSample), u"");

    // An empty text item still brings its own space, unlike a template without items.
    StampTemplate emptyText;
    AppendStampItem(emptyText, ikText, u"");
    EXPECT_EQ(ComposeStampText(emptyText, PreviewSample), u" ");

    StampTemplate monthNameAndYear;
    AppendStampItem(monthNameAndYear, ikMonthName);
    AppendStampItem(monthNameAndYear, ikYear);
    // Months 13 and 0 have no name. The item then adds only its space, and the year after it is
    // still written.
    EXPECT_EQ(ComposeStampText(monthNameAndYear, {1393, 13, 1, 0, 0, 0}), u" 1393 ");
    EXPECT_EQ(ComposeStampText(monthNameAndYear, {1393, 0, 1, 0, 0, 0}), u" 1393 ");

    StampTemplate allNumbers;
    for (const auto kind : {ikYear, ikMonth, ikDay, ikHour, ikMinute, ikSecond}) {
        AppendStampItem(allNumbers, kind);
    }
    // Numbers are written as they are, without a range check: day 0 and hour -1 come out
    // unchanged.
    EXPECT_EQ(ComposeStampText(allNumbers, {-12, 5, 0, -1, 7, 59}), u"-12 5 0 -1 7 59 ");

    StampTemplate unknownKind;
    // A kind outside the enumeration's named values writes nothing but its space.
    AppendStampItem(unknownKind, static_cast<StampItemKind>(42));
    EXPECT_EQ(ComposeStampText(unknownKind, PreviewSample), u" ");
}

TEST(StampTemplate, ApplyingAReadyMadeTemplateForgetsWhatWasThere) {
    StampTemplate edited;
    // Fills far more entries than the date needs, so that any left in use would show up as "x" in
    // the text.
    for (int i = 0; i < 20; ++i) {
        AppendStampItem(edited, ikText, u"x");
    }
    ApplyReadyMadeTemplate(edited, 2);
    EXPECT_EQ(ComposeStampText(edited, PreviewSample), u"10 / 12 / 1393 ");

    // 5 and -1 lie on either side of the valid indexes 0 to 4. Both calls must leave the template
    // as it was, not empty it.
    ApplyReadyMadeTemplate(edited, 5);
    ApplyReadyMadeTemplate(edited, -1);
    EXPECT_EQ(ComposeStampText(edited, PreviewSample), u"10 / 12 / 1393 ");
}

TEST(StampTemplate, HoldsAtMost32Items) {
    StampTemplate full;
    for (int i = 0; i < 32; ++i) {
        AppendStampItem(full, ikText, u"a");
    }
    const auto before = ComposeStampText(full, PreviewSample);
    // The 33rd item is dropped silently: neither the count nor the text changes.
    AppendStampItem(full, ikYear);
    EXPECT_EQ(full.ItemCount, 32);
    EXPECT_EQ(ComposeStampText(full, PreviewSample), before);

    StampTemplate empty;
    // Removing from an empty template must not take the count below zero, where the next append
    // would write before the first entry.
    RemoveLastStampItem(empty);
    EXPECT_EQ(empty.ItemCount, 0);
}

TEST(StampTemplate, RemoveThenAppendOverwritesTheEntry) {
    StampTemplate t;
    AppendStampItem(t, ikText, u"old");
    AppendStampItem(t, ikYear);
    RemoveLastStampItem(t);
    RemoveLastStampItem(t);
    EXPECT_EQ(t.ItemTexts[0], u"old");  // the entry stays until it is written again
    // The day item takes over entry 0, which still held "old". Its text must come from the date
    // alone, so nothing of the former entry may show.
    AppendStampItem(t, ikDay);
    EXPECT_EQ(ComposeStampText(t, PreviewSample), u"10 ");

    ClearStampTemplate(t);
    EXPECT_EQ(t.ItemCount, 0);
    EXPECT_EQ(ComposeStampText(t, PreviewSample), u"");
}

}  // namespace
}  // namespace stampora
