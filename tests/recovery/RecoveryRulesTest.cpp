#include <gtest/gtest.h>

#include <string>

#include "host/recovery/ErrorPage.h"
#include "host/recovery/RetrySchedule.h"

namespace {

TEST(RetryDelay, DoublesFromTwoSecondsAndStaysAtThirty) {
    const int expected[] = {2, 4, 8, 16, 30, 30, 30};
    for (int attempt = 0; attempt < 7; ++attempt)
        EXPECT_EQ(RetryDelaySeconds(attempt), expected[attempt]) << attempt;
    EXPECT_EQ(RetryDelaySeconds(1000000), 30);
}

TEST(ReloadBudget, AllowsThreeReloadsInAnyMinute) {
    ReloadBudget budget;
    EXPECT_TRUE(budget.Allow(0));
    EXPECT_TRUE(budget.Allow(10000));
    EXPECT_TRUE(budget.Allow(20000));
    EXPECT_FALSE(budget.Allow(30000));  // a fourth death within the minute
    EXPECT_FALSE(budget.Allow(59999));
    EXPECT_TRUE(budget.Allow(60000));  // the first reload has left the window
    EXPECT_FALSE(budget.Allow(61000));
    EXPECT_TRUE(budget.Allow(80000));
}

TEST(ErrorPage, FillsEveryPlaceholderWithEscapedText) {
    struct Case {
        const char* name;
        std::string url, reason;
        int seconds;
        std::string expected;
    };
    const std::string page = "<a>{{URL}}</a><b>{{REASON}}</b><i>{{SECONDS}}</i>{{URL}}";
    const Case cases[] = {
        {"plain", "http://h:7511/", "Connection refused", 4,
         "<a>http://h:7511/</a><b>Connection refused</b><i>4</i>http://h:7511/"},
        {"markup in the values stays text", "http://h/?a=1&b=<x>", "<script>alert('x')</script>", 2,
         "<a>http://h/?a=1&amp;b=&lt;x&gt;</a><b>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</"
         "b>"
         "<i>2</i>http://h/?a=1&amp;b=&lt;x&gt;"},
        {"a placeholder inside a value is not expanded", "http://h/{{REASON}}", "\"{{SECONDS}}\"",
         8, "<a>http://h/{{REASON}}</a><b>&quot;{{SECONDS}}&quot;</b><i>8</i>http://h/{{REASON}}"},
        {"never a negative countdown", "u", "r", -5, "<a>u</a><b>r</b><i>0</i>u"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FillErrorPage(page, c.url, c.reason, c.seconds), c.expected) << c.name;
}

}  // namespace
