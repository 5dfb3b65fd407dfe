/*
 * Checks a splitter that skips a number of fields, takes the next count of them and returns a
 * pointer to where it stopped. Each case presets the output, because the splitter leaves it alone
 * when it finds nothing to take, which is how a default port survives.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/FieldSplitter.h"

namespace {

// One call with the output before and after it. If before and after are equal, the splitter had to
// leave the output as it was.
struct SplitCase {
    const char* name;
    const char* text;
    char separator;
    int skip;
    int count;
    const char* before;  // what `out` holds beforehand
    const char* after;
    int endOffset;  // where the returned pointer lands; -1 for nullptr
};

// The host and port of an endpoint are taken out of the text after "://" with
// skip 0 into an empty host and skip 1 into a port preset to "80".
const SplitCase kCases[] = {
    {"HostBeforeThePort", "intranet:7511", ':', 0, 1, "", "intranet", 8},
    {"PortAfterTheHost", "intranet:7511", ':', 1, 1, "80", "7511", 13},
    {"NoColonKeepsTheDefaultPort", "intranet", ':', 1, 1, "80", "80", -1},
    {"NoColonMakesAllTheHost", "intranet", ':', 0, 1, "", "intranet", 8},
    {"PathBehindThePortStaysInThePort", "intranet:7511/console", ':', 1, 1, "80", "7511/console",
     21},
    {"PathWithoutPortStaysInTheHost", "intranet/console", ':', 0, 1, "", "intranet/console", 16},
    {"TrailingColonKeepsTheDefaultPort", "intranet:", ':', 1, 1, "80", "80", 9},
    {"ColonRightAfterSchemeLeavesTheHostEmpty", ":7511", ':', 0, 1, "", "", 0},
    {"SkipBeyondTheSeparatorsTakesNothing", "a:b", ':', 5, 1, "keep", "keep", -1},
    {"CountTwoIncludesTheSeparator", "a:b:c", ':', 0, 2, "", "a:b", 3},
    {"CountBeyondTheFieldsRunsToTheEnd", "a:b:c", ':', 1, 5, "", "b:c", 5},
    {"NulSeparatorNeverMatches", "a:b", '\0', 1, 1, "keep", "keep", -1},
};

// googletest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class FieldSplitterTest : public testing::TestWithParam<SplitCase> {};

TEST_P(FieldSplitterTest, TakesTheFieldOrKeepsTheOldValue) {
    const SplitCase& c = GetParam();
    std::string out = c.before;
    // The pointer lands on the separator behind the last field taken or on the ending zero:
    // "a:b:c" with skip 0 and count 2 gives "a:b" and offset 3. An empty field keeps the old value
    // yet still returns a position, as "intranet:" does with 9.
    const char* end = SplitField(c.text, c.separator, c.skip, c.count, out);
    EXPECT_EQ(out, c.after);
    if (c.endOffset < 0) {
        EXPECT_EQ(end, nullptr);
    } else {
        EXPECT_EQ(end, c.text + c.endOffset);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldSplitterTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SplitCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
