#include <gtest/gtest.h>

#include <string>

#include "host/recovery/ConsoleHealth.h"
#include "host/recovery/ErrorPage.h"
#include "host/recovery/RetrySchedule.h"

namespace {

TEST(RetryDelay, DoublesFromTwoSecondsAndStaysAtThirty) {
    const int expected[] = {2, 4, 8, 16, 30, 30, 30};
    for (int attempt = 0; attempt < 7; ++attempt)
        EXPECT_EQ(RetryDelaySeconds(attempt), expected[attempt]) << attempt;
    EXPECT_EQ(RetryDelaySeconds(1000000), 30);
}

TEST(ConsoleLoadProblem, FiveHundredsAndEmptyEndsAreFailuresOfTheConsole) {
    struct Case {
        bool startedAtConsole;
        int status;
        const char* finalUri;
        const char* problem;  // a word the reason holds; null when the console is there
    };
    const Case cases[] = {
        {true, 200, "http://h:7511/", nullptr},
        {true, 502, "http://h:7511/", "HTTP 502"},
        {true, 503, "http://h:7511/", "HTTP 503"},
        {true, 504, "https://sso.example/login", "HTTP 504"},  // judged by where it started
        {true, 500, "http://h:7511/", "HTTP 500"},
        {true, 599, "http://h:7511/", "HTTP 599"},
        {true, 600, "http://h:7511/", nullptr},
        {true, 404, "http://h:7511/", nullptr},  // the console's own answer
        {true, 401, "http://h:7511/", nullptr},
        {true, 200, "about:blank", "为空"},
        {true, 200, "", "为空"},
        {true, 0, "file:///x", nullptr},
        {false, 502, "https://elsewhere.example/", nullptr},  // a page the operator went to
        {false, 200, "about:blank", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> problem =
            ConsoleLoadProblem(c.startedAtConsole, c.status, c.finalUri);
        if (c.problem == nullptr) {
            EXPECT_FALSE(problem) << c.status << " " << c.finalUri << ": " << *problem;
        } else {
            ASSERT_TRUE(problem) << c.status << " " << c.finalUri;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        }
    }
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
        ConsoleFailure failure;
        std::string expected;
    };
    const std::string page =
        "<a>{{URL}}</a><b>{{REASON}}</b><i>{{SECONDS}}</i><u>{{ADVICE}}</u>{{URL}}<h1>{{TITLE}}</h1>";
    const Case cases[] = {
        {"plain",
         {"http://h:7511/", "Connection refused", "", 4},
         "<a>http://h:7511/</a><b>Connection refused</b><i>4</i><u></u>http://h:7511/"
         "<h1>无法打开控制台</h1>"},
        {"markup in the values stays text",
         {"http://h/?a=1&b=<x>", "<script>alert('x')</script>", "<b>", 2},
         "<a>http://h/?a=1&amp;b=&lt;x&gt;</a><b>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</"
         "b><i>2</i><u>&lt;b&gt;</u>http://h/?a=1&amp;b=&lt;x&gt;<h1>无法打开控制台</h1>"},
        {"a placeholder inside a value is not expanded",
         {"http://h/{{REASON}}", "\"{{SECONDS}}\"", "{{TITLE}}", 8},
         "<a>http://h/{{REASON}}</a><b>&quot;{{SECONDS}}&quot;</b><i>8</i><u>{{TITLE}}</u>"
         "http://h/{{REASON}}<h1>无法打开控制台</h1>"},
        {"never a negative countdown",
         {"u", "r", "", -5},
         "<a>u</a><b>r</b><i>0</i><u></u>u<h1>无法打开控制台</h1>"},
    };
    for (const Case& c : cases) EXPECT_EQ(FillErrorPage(page, c.failure), c.expected) << c.name;
}

}  // namespace
