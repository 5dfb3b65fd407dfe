#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>

#include "host/recovery/ConsoleHealth.h"
#include "host/recovery/ErrorPage.h"
#include "host/recovery/LoadDeadline.h"
#include "host/recovery/RetryAfter.h"
#include "host/recovery/RetrySchedule.h"
#include "host/recovery/ReturnCheck.h"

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
        std::optional<size_t> bodyBytes;  // nothing while the body is still coming
        const char* problem;              // a word the reason holds; null when the console is there
    };
    const Case cases[] = {
        {true, 200, "http://h:7511/", std::nullopt, nullptr},
        {true, 200, "http://h:7511/", 1, nullptr},
        {true, 502, "http://h:7511/", std::nullopt, "HTTP 502"},
        {true, 503, "http://h:7511/", std::nullopt, "HTTP 503"},
        // judged by where it started
        {true, 504, "https://sso.example/login", std::nullopt, "HTTP 504"},
        {true, 500, "http://h:7511/", 2000, "HTTP 500"},
        {true, 599, "http://h:7511/", std::nullopt, "HTTP 599"},
        {true, 600, "http://h:7511/", std::nullopt, nullptr},
        {true, 404, "http://h:7511/", std::nullopt, nullptr},  // the console's own answer
        {true, 401, "http://h:7511/", std::nullopt, nullptr},
        {true, 200, "about:blank", std::nullopt, "为空"},
        {true, 200, "", std::nullopt, "为空"},
        {true, 204, "about:blank", std::nullopt, "为空"},  // nothing replaced the page before
        {true, 200, "http://h:7511/", 0, "为空"},          // an empty 200
        {true, 0, "file:///x", std::nullopt, nullptr},
        {false, 502, "https://elsewhere.example/", std::nullopt, nullptr},  // the operator's page
        {false, 200, "about:blank", std::nullopt, nullptr},
        {false, 200, "https://elsewhere.example/", 0, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> problem =
            ConsoleLoadProblem(c.startedAtConsole, c.status, c.finalUri, c.bodyBytes);
        if (c.problem == nullptr) {
            EXPECT_FALSE(problem) << c.status << " " << c.finalUri << ": " << *problem;
        } else {
            ASSERT_TRUE(problem) << c.status << " " << c.finalUri;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        }
    }
}

TEST(LoadDeadline, TimesOnlyTheHostsOwnLoadUntilTheConsoleAnswersOrTheOperatorIsAsked) {
    struct Case {
        LoadStep step;
        bool startedByHost;
        bool runs;
    };
    const Case cases[] = {
        {LoadStep::Started, true, true},
        {LoadStep::Started, false, false},       // a navigation or an export the page started
        {LoadStep::FirstResponse, true, false},  // images, frames, streams come after
        {LoadStep::OperatorAsked, true, false},  // a sign-in or certificate dialog
        {LoadStep::Ended, true, false},
        {LoadStep::FirstResponse, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeadlineRunsAfter(c.step, c.startedByHost), c.runs)
            << static_cast<int>(c.step) << " " << c.startedByHost;
}

TEST(LoadDeadline, IsAMinuteUnlessATestBuildSetsIt) {
    EXPECT_EQ(LoadDeadlineSeconds(0), 60);
    EXPECT_EQ(LoadDeadlineSeconds(-3), 60);
    EXPECT_EQ(LoadDeadlineSeconds(4), 4);
    // A back end that takes 35 s for its first byte is well inside it.
    EXPECT_GE(kConsoleLoadDeadlineSeconds, 35 + 15);
}

TEST(RetryAfter, ReadsSecondsAndHttpDatesAndNothingElse) {
    // 1994-11-06 08:49:37 UTC
    constexpr int64_t kNow = 784111777;
    struct Case {
        const char* value;
        std::optional<int> seconds;
    };
    const Case cases[] = {
        {"120", 120},
        {"0", 0},
        {"007", 7},
        {"99999999999999", 86400},  // absurd, still a number; bounded later anyway
        {"Sun, 06 Nov 1994 08:51:37 GMT", 120},
        {"Sun, 06 Nov 1994 08:49:37 GMT", 0},
        {"Sat, 05 Nov 1994 08:49:37 GMT", 0},  // already past
        {"Mon, 07 Nov 1994 08:49:37 GMT", 86400},
        {"Sun, 06 Foo 1994 08:51:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:51:37 CET", std::nullopt},
        {"Sun, 06 Nov 1994 08:51:37 GMT trailing", std::nullopt},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"12 s", std::nullopt},
        {"soon", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RetryAfterSeconds(c.value, kNow), c.seconds) << c.value;
}

TEST(RetryAfter, IsHonouredWithinAFewMinutesAndShownWithWhatTheHostDoes) {
    struct Case {
        int attempt;
        std::optional<int> asked;
        int seconds;
    };
    const Case cases[] = {
        {0, std::nullopt, 2},
        {3, std::nullopt, 16},
        {0, 120, 120},
        {5, 120, 120},
        {0, 7, 7},
        {0, 0, 2},
        {0, 1, 2},
        {0, 86400, 300},
        {9, 301, 300},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextRetrySeconds(c.attempt, c.asked), c.seconds)
            << c.attempt << " " << c.asked.value_or(-1);
    EXPECT_NE(RetryAfterAdvice(120, 120).find("120 秒"), std::string::npos);
    const std::string bounded = RetryAfterAdvice(3600, 300);
    EXPECT_NE(bounded.find("3600 秒"), std::string::npos) << bounded;
    EXPECT_NE(bounded.find("300 秒"), std::string::npos) << bounded;
}

TEST(ReturnCheck, OnlyAConsoleThatTookNoConnectionIsWatchedByConnecting) {
    struct Case {
        const char* domain;
        int code;
        bool watched;
    };
    const Case cases[] = {
        {"g-io-error-quark", G_IO_ERROR_CONNECTION_REFUSED, true},
        {"g-io-error-quark", G_IO_ERROR_HOST_UNREACHABLE, true},
        {"g-io-error-quark", G_IO_ERROR_NETWORK_UNREACHABLE, true},
        {"g-io-error-quark", G_IO_ERROR_HOST_NOT_FOUND, true},
        {"g-io-error-quark", G_IO_ERROR_TIMED_OUT, true},
        {"g-resolver-error-quark", 0, true},
        // The same from the engine's libsoup 2 build.
        {"soup-http-error-quark", 2, true},
        {"soup-http-error-quark", 4, true},
        {"soup-http-error-quark", 5, false},  // the proxy, not the console
        {"soup-http-error-quark", 7, false},
        // Connected, then failed: a connect says nothing new.
        {"g-io-error-quark", G_IO_ERROR_CONNECTION_CLOSED, false},
        {"g-tls-error-quark", 0, false},
        {"WebKitNetworkError", 300, false},
        {"WebKitPolicyError", 102, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectCheckFindsReturn(c.domain, c.code), c.watched)
            << c.domain << " " << c.code;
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
        "<a>{{URL}}</a><b>{{REASON}}</b><i>{{SECONDS}}</i><u>{{ADVICE}}</u>{{URL}}<h1>{{TITLE}}</"
        "h1>";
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

TEST(ReturnCheck, AFiveHundredIsWatchedWithHeadUnlessTheServerAskedForAWait) {
    struct Case {
        int status;
        bool serverAskedToWait;
        bool watched;
    };
    const Case cases[] = {
        {502, false, true},  {503, false, true},  {500, false, true},
        {599, false, true},  {503, true, false},  // it said when
        {200, false, false},                      // an empty page answers HEAD as before
        {204, false, false}, {404, false, false}, {0, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeadCheckWatches(c.status, c.serverAskedToWait), c.watched)
            << c.status << " " << c.serverAskedToWait;
}

TEST(ReturnCheck, AnyHeadAnswerBelowFiveHundredMeansTheConsoleIsBack) {
    struct Case {
        int status;
        bool back;
    };
    const Case cases[] = {{200, true},  {204, true}, {302, true},  {401, true},
                          {405, true},  {499, true}, {500, false}, {502, false},
                          {503, false}, {0, false},  {99, false},  {600, false}};
    for (const Case& c : cases) EXPECT_EQ(HeadAnswerShowsReturn(c.status), c.back) << c.status;
}

}  // namespace
