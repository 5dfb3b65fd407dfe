#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "protocol/BridgeOrigins.h"

namespace {

struct OriginCase {
    std::string url;
    std::optional<std::string> origin;
};

// Names the case after its URL in test listings.
void PrintTo(const OriginCase& c, std::ostream* out) {
    *out << c.url;
}

class WebOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(WebOriginTest, TakesSchemeHostAndPort) {
    EXPECT_EQ(WebOrigin(GetParam().url), GetParam().origin) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, WebOriginTest,
    ::testing::Values(
        OriginCase{"http://localhost:7511", "http://localhost:7511"},
        OriginCase{"http://localhost:7511/console/index.html?x=1#top", "http://localhost:7511"},
        OriginCase{"https://a.example", "https://a.example:443"},
        OriginCase{"https://a.example/", "https://a.example:443"},
        OriginCase{"http://a.example", "http://a.example:80"},
        OriginCase{"HTTPS://A.Example:443/Path", "https://a.example:443"},
        OriginCase{"http://user:secret@a.example:8080/", "http://a.example:8080"},
        OriginCase{"http://a.example:/", "http://a.example:80"},
        OriginCase{"http://[::1]:7511/", "http://[::1]:7511"},
        OriginCase{"http://a.example?q", "http://a.example:80"},
        OriginCase{"http://a.example\\evil.example/", "http://a.example:80"},
        OriginCase{"about:blank", std::nullopt}, OriginCase{"about:srcdoc", std::nullopt},
        OriginCase{"data:text/html,<p>hi</p>", std::nullopt},
        OriginCase{"file:///tmp/page.html", std::nullopt},
        OriginCase{"javascript:alert(1)", std::nullopt},
        OriginCase{"blob:http://localhost:7511/uuid", std::nullopt}, OriginCase{"", std::nullopt},
        OriginCase{"localhost:7511", std::nullopt}, OriginCase{"http:/localhost", std::nullopt},
        OriginCase{"http://", std::nullopt}, OriginCase{"http://:7511/", std::nullopt},
        OriginCase{"http://a.example:75x1/", std::nullopt},
        OriginCase{"http://a.example:65536/", std::nullopt},
        OriginCase{"http://[::1/", std::nullopt}));

struct SameCase {
    std::string a;
    std::string b;
    bool same;
};

void PrintTo(const SameCase& c, std::ostream* out) {
    *out << c.a << " vs " << c.b;
}

class SameWebOriginTest : public ::testing::TestWithParam<SameCase> {};

TEST_P(SameWebOriginTest, ComparesWholeOrigins) {
    const SameCase& c = GetParam();
    EXPECT_EQ(SameWebOrigin(c.a, c.b), c.same) << c.a << " vs " << c.b;
    EXPECT_EQ(SameWebOrigin(c.b, c.a), c.same) << c.b << " vs " << c.a;
}

INSTANTIATE_TEST_SUITE_P(
    Urls, SameWebOriginTest,
    ::testing::Values(SameCase{"http://localhost:7511", "http://localhost:7511/x", true},
                      SameCase{"https://a.example", "https://a.example:443", true},
                      SameCase{"http://a.example", "http://a.example:80/index.html", true},
                      SameCase{"http://LOCALHOST:7511", "http://localhost:7511/", true},
                      SameCase{"http://a.example", "https://a.example", false},
                      SameCase{"https://a.example", "https://b.example", false},
                      SameCase{"https://a.example", "https://sub.a.example", false},
                      SameCase{"http://localhost:7511", "http://localhost:7512", false},
                      SameCase{"http://localhost:7511", "http://localhost", false},
                      SameCase{"http://localhost:7511", "about:blank", false},
                      SameCase{"about:blank", "about:blank", false},
                      SameCase{"data:text/html,x", "data:text/html,x", false}));

}  // namespace
