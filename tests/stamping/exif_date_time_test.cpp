#include "stamping/date/exif_date_time.h"

#include <gtest/gtest.h>

#include <string>

namespace stampora {
namespace {

TEST(ParseExifDateTime, ReadsEachFieldLikeAtolAtItsFixedPlace) {
    struct Case {
        std::string text;
        StampDateTime expected;
    };
    const Case cases[] = {
        {"2014:03:05 07:08:09", {2014, 3, 5, 7, 8, 9}},
        {"    :  :     :  :  ", {0, 0, 0, 0, 0, 0}},  // the form for a missing date
        {"0000:00:00 00:00:00", {0, 0, 0, 0, 0, 0}},
        {"20a4:03:05 07: 7:09", {20, 3, 5, 7, 7, 9}},    // digits stop at a letter; blank skipped
        {"2014-03-05T07.08.09", {2014, 3, 5, 7, 8, 9}},  // separators are never looked at
        {"2014:-3:+5 07:08:09", {2014, -3, 5, 7, 8, 9}},
        {"2014:03:05 07:08:0912345", {2014, 3, 5, 7, 8, 9}},  // nothing past position 18
        {"2014:03:0", {2014, 3, 0, 0, 0, 0}},                 // a cut field reads what exists
        {"2014:0", {2014, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0}},
        {"2014:03:05 07:08:9", {2014, 3, 5, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseExifDateTime(c.text), c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace stampora
