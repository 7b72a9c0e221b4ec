/*
 * Checks the JSON line written for one photo by filling in a PhotoOutcome by hand and comparing
 * the whole text, so the order of the keys and the spacing count too. One test covers failures and
 * awkward paths, the other a stamped photo with a warning.
 */
#include "cli/cli_report.h"

#include <gtest/gtest.h>

namespace stampora {
namespace {

TEST(DescribeAsJson, WritesOneValidObjectWhateverBytesTheNameHolds) {
    struct Case {
        std::string path;
        std::string expectedPath;
    };
    // A byte that is not part of valid UTF-8 is expected as U+DC00 plus its value, so 0xE9 becomes
    // U+DCE9. Broken sequences are escaped byte by byte, while valid ones stay as they are.
    const Case cases[] = {
        {"/p/a.jpg", R"("/p/a.jpg")"},
        {"/p/\"q\"\\.jpg", R"("/p/\"q\"\\.jpg")"},
        {"/p/\t\n.jpg", R"("/p/\u0009\u000a.jpg")"},
        {"/p/\xD8\xB9\xDA\xA9\xD8\xB3.jpg", "\"/p/\xD8\xB9\xDA\xA9\xD8\xB3.jpg\""},  // Persian
        {"/p/\xE9t\xE9.jpg", R"("/p/\udce9t\udce9.jpg")"},                           // Latin-1
        {"/p/\xC0\xAF.jpg", R"("/p/\udcc0\udcaf.jpg")"},                             // overlong
        {"/p/\xED\xA0\x80.jpg", R"("/p/\udced\udca0\udc80.jpg")"},                   // a surrogate
        {"/p/\xE2\x82", R"("/p/\udce2\udc82")"},                                     // cut short
    };
    for (const auto& c : cases) {
        PhotoOutcome outcome;
        outcome.Source = c.path;
        outcome.Failure = Error{.Kind = ErrorKind::Unexpected, .Detail = "broken"};
        EXPECT_EQ(DescribeAsJson(outcome),
                  "{\"path\":" + c.expectedPath + ",\"error\":\"unexpected failure: broken\"}");
    }
}

TEST(DescribeAsJson, GivesTheDateSourceNumbersTextAndTarget) {
    PhotoOutcome outcome;
    outcome.Source = "/p/a.jpg";
    outcome.Target = "/out/p/a.jpg";
    outcome.Date = CaptureDate{{1394, 1, 1, 10, 20, 30}, DateSource::DateTime};
    outcome.Text = u"1 \u062F\u06CC ";
    outcome.Warnings = {{.Kind = WarningKind::DamagedData, .Detail = "Premature end of JPEG file"}};
    // The text keeps its trailing space, and a warning gives only its detail.
    EXPECT_EQ(DescribeAsJson(outcome),
              "{\"path\":\"/p/a.jpg\",\"source\":\"DateTime\",\"date\":[1394,1,1,10,20,30],"
              "\"text\":\"1 \xD8\xAF\xDB\x8C \",\"target\":\"/out/p/a.jpg\","
              "\"warnings\":[\"Premature end of JPEG file\"]}");
}

}  // namespace
}  // namespace stampora
