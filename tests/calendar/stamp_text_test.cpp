#include "calendar/stamp_text.h"

#include <gtest/gtest.h>

#include <string>

namespace stampora {
namespace {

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

TEST(ComposeStampText, ReadyMadeTemplatesGiveTheWorkedExamples) {
    struct Case {
        int32_t index;
        std::u16string expected;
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
    EXPECT_EQ(ComposeStampText(ReadyMadeStampTemplate(0), {1394, 1, 5, 9, 7, 3}),
              u"5 " + farvardin + u" 1394    7 : 9 ");
}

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

    StampTemplate emptyText;
    AppendStampItem(emptyText, ikText, u"");
    EXPECT_EQ(ComposeStampText(emptyText, PreviewSample), u" ");

    StampTemplate monthNameAndYear;
    AppendStampItem(monthNameAndYear, ikMonthName);
    AppendStampItem(monthNameAndYear, ikYear);
    EXPECT_EQ(ComposeStampText(monthNameAndYear, {1393, 13, 1, 0, 0, 0}), u" 1393 ");
    EXPECT_EQ(ComposeStampText(monthNameAndYear, {1393, 0, 1, 0, 0, 0}), u" 1393 ");

    StampTemplate allNumbers;
    for (const auto kind : {ikYear, ikMonth, ikDay, ikHour, ikMinute, ikSecond}) {
        AppendStampItem(allNumbers, kind);
    }
    EXPECT_EQ(ComposeStampText(allNumbers, {-12, 5, 0, -1, 7, 59}), u"-12 5 0 -1 7 59 ");

    StampTemplate unknownKind;
    AppendStampItem(unknownKind, static_cast<StampItemKind>(42));
    EXPECT_EQ(ComposeStampText(unknownKind, PreviewSample), u" ");
}

TEST(StampTemplate, ApplyingAReadyMadeTemplateForgetsWhatWasThere) {
    StampTemplate edited;
    for (int i = 0; i < 20; ++i) {
        AppendStampItem(edited, ikText, u"x");
    }
    ApplyReadyMadeTemplate(edited, 2);
    EXPECT_EQ(ComposeStampText(edited, PreviewSample), u"10 / 12 / 1393 ");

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
    AppendStampItem(full, ikYear);
    EXPECT_EQ(full.ItemCount, 32);
    EXPECT_EQ(ComposeStampText(full, PreviewSample), before);

    StampTemplate empty;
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
    AppendStampItem(t, ikDay);
    EXPECT_EQ(ComposeStampText(t, PreviewSample), u"10 ");

    ClearStampTemplate(t);
    EXPECT_EQ(t.ItemCount, 0);
    EXPECT_EQ(ComposeStampText(t, PreviewSample), u"");
}

}  // namespace
}  // namespace stampora
