#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <string>
#include <utility>
#include <vector>

namespace {

struct LanguageCase {
    const char* session;
    std::vector<std::string> environment;
    const char* pageLanguage;  // navigator.language
};

void PrintTo(const LanguageCase& c, std::ostream* out) {
    *out << c.session;
}

class LanguageE2eTest : public ConsolePageE2eTest,
                        public ::testing::WithParamInterface<LanguageCase> {};

// The engine speaks the host's language to the page, as it does in its own
// texts: with no language set at all, that is the host's Chinese.
TEST_P(LanguageE2eTest, ThePageAndTheEngineSpeakTheHostsLanguage) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?lang=' + navigator.language);"));
    window = StartHost(GetParam().environment);
    ASSERT_NE(window, 0u) << host->Trace();
    EXPECT_TRUE(Reported(std::string("lang=") + GetParam().pageLanguage)) << [&] {
        std::string requests;
        for (const std::string& request : intranet->Requests()) requests += request + " ";
        return requests;
    }();
}

INSTANTIATE_TEST_SUITE_P(
    EachSession, LanguageE2eTest,
    ::testing::Values(
        LanguageCase{"no language set", {"LANGUAGE=", "LANG=", "LC_ALL=", "LC_MESSAGES="}, "zh-CN"},
        LanguageCase{"English", {"LANGUAGE=", "LANG=en_GB.UTF-8", "LC_ALL="}, "en"},
        LanguageCase{"Chinese", {"LANGUAGE=", "LANG=zh_CN.UTF-8", "LC_ALL="}, "zh-CN"}));

}  // namespace
