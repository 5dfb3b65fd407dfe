#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/browser/WebOrigin.h"
#include "protocol/BridgeOrigins.h"

namespace {

// True when both URLs have an origin and it is the same.
bool SameWebOrigin(const std::string& a, const std::string& b) {
    const std::optional<std::string> first = WebOrigin(a);
    return first && first == WebOrigin(b);
}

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
        OriginCase{"https://a.example", "https://a.example"},
        OriginCase{"https://a.example/", "https://a.example"},
        OriginCase{"http://a.example", "http://a.example"},
        OriginCase{"HTTPS://A.Example:443/Path", "https://a.example"},
        OriginCase{"http://user:secret@a.example:8080/", "http://a.example:8080"},
        OriginCase{"http://a.example:/", "http://a.example"},
        OriginCase{"http://[::1]:7511/", "http://[::1]:7511"},
        OriginCase{"http://a.example?q", "http://a.example"},
        OriginCase{"http://a.example\\evil.example/", "http://a.example"},
        OriginCase{"about:blank", std::nullopt}, OriginCase{"about:srcdoc", std::nullopt},
        OriginCase{"data:text/html,<p>hi</p>", std::nullopt},
        OriginCase{"file:///tmp/page.html", std::nullopt},
        OriginCase{"javascript:alert(1)", std::nullopt},
        OriginCase{"blob:http://localhost:7511/uuid", std::nullopt}, OriginCase{"", std::nullopt},
        OriginCase{"localhost:7511", std::nullopt},
        // One slash is enough for a special scheme: the engine loads http://localhost.
        OriginCase{"http:/localhost", "http://localhost"}, OriginCase{"http://", std::nullopt},
        OriginCase{"http://:7511/", std::nullopt},
        OriginCase{"http://a.example:75x1/", std::nullopt},
        OriginCase{"http://a.example:65536/", std::nullopt},
        OriginCase{"http://[::1/", std::nullopt}));

// Spellings the engine accepts for one and the same host and port.
INSTANTIATE_TEST_SUITE_P(
    NormalisedHosts, WebOriginTest,
    ::testing::Values(
        // The default port, written or not.
        OriginCase{"http://h:80/", "http://h"}, OriginCase{"https://h:443", "https://h"},
        OriginCase{"http://h:0080/", "http://h"}, OriginCase{"http://h:443/", "http://h:443"},
        OriginCase{"https://h:80/", "https://h:80"},
        // Case, percent escapes, stray whitespace.
        OriginCase{"http://LOCALHOST:7511", "http://localhost:7511"},
        OriginCase{"http://%41.example/", "http://a.example"},
        OriginCase{"  http://a.ex\tample/\n", "http://a.example"},
        OriginCase{"http://a.example./", "http://a.example."},
        OriginCase{"http://%2e/", "http://."},
        // Internationalised names.
        OriginCase{"http://b\u00fccher.example", "http://xn--bcher-kva.example"},
        OriginCase{"http://B\u00dcCHER.example/", "http://xn--bcher-kva.example"},
        OriginCase{"http://xn--BCHER-kva.example/", "http://xn--bcher-kva.example"},
        OriginCase{"http://m\u00fcnchen./", "http://xn--mnchen-3ya."},
        OriginCase{"http://\uff11\uff12\uff17.\uff10.\uff10.\uff11/", "http://127.0.0.1"},
        // IPv4 in its short, hex, octal and single-number spellings.
        OriginCase{"http://127.1:7511", "http://127.0.0.1:7511"},
        OriginCase{"http://0x7f.1:7511/", "http://127.0.0.1:7511"},
        OriginCase{"http://0X7F.0.0.1/", "http://127.0.0.1"},
        OriginCase{"http://0177.0.0.1/", "http://127.0.0.1"},
        OriginCase{"http://2130706433/", "http://127.0.0.1"},
        OriginCase{"http://127.0.0.1./", "http://127.0.0.1"},
        OriginCase{"http://1.2.65535/", "http://1.2.255.255"},
        OriginCase{"http://4294967295/", "http://255.255.255.255"},
        OriginCase{"http://0x/", "http://0.0.0.0"}, OriginCase{"http://1.a/", "http://1.a"},
        OriginCase{"http://a.0x1g/", "http://a.0x1g"},
        // IPv6 in its canonical compressed form.
        OriginCase{"http://[0:0::1]:7511", "http://[::1]:7511"},
        OriginCase{"http://[0:0:0:0:0:0:0:0]/", "http://[::]"},
        OriginCase{"http://[::FFFF:127.0.0.1]/", "http://[::ffff:7f00:1]"},
        OriginCase{"http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2::3]"},
        OriginCase{"http://[1:0:0:2:0:0:3:4]/", "http://[1::2:0:0:3:4]"},
        OriginCase{"http://[1:2:3:4:5:6:0:8]/", "http://[1:2:3:4:5:6:0:8]"},
        OriginCase{"http://[2001:DB8:0000:0000:0001::]/", "http://[2001:db8:0:0:1::]"}));

// Hosts the engine refuses, so no page can have them.
INSTANTIATE_TEST_SUITE_P(
    InvalidHosts, WebOriginTest,
    ::testing::Values(
        OriginCase{"http://256.0.0.1/", std::nullopt},
        OriginCase{"http://1.2.3.4.5/", std::nullopt}, OriginCase{"http://1.2.3.08/", std::nullopt},
        OriginCase{"http://1..2/", std::nullopt}, OriginCase{"http://1.2.65536/", std::nullopt},
        OriginCase{"http://4294967296/", std::nullopt},
        OriginCase{"http://99999999999999999999/", std::nullopt},
        OriginCase{"http://a.1/", std::nullopt}, OriginCase{"http://[::1%25eth0]/", std::nullopt},
        OriginCase{"http://[g::1]/", std::nullopt},
        OriginCase{"http://[1:2:3:4:5:6:7:8:9]/", std::nullopt},
        OriginCase{"http://[::01.2.3.4]/", std::nullopt}, OriginCase{"http://a%20b/", std::nullopt},
        OriginCase{"http://a%00b/", std::nullopt}, OriginCase{"http://a<b/", std::nullopt},
        OriginCase{"http://a^b/", std::nullopt}, OriginCase{"http://a%zz/", std::nullopt},
        OriginCase{"http://%ff.example/", std::nullopt}));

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
                      SameCase{"http://127.1:7511", "http://127.0.0.1:7511/", true},
                      SameCase{"http://[0:0::1]:7511", "http://[::1]:7511/", true},
                      SameCase{"http://b\u00fccher.example", "http://xn--bcher-kva.example/", true},
                      SameCase{"http://h:80/", "http://h/", true},
                      SameCase{"http://127.1:7511", "http://127.0.0.2:7511", false},
                      SameCase{"http://a.example", "https://a.example", false},
                      SameCase{"https://a.example", "https://b.example", false},
                      SameCase{"https://a.example", "https://sub.a.example", false},
                      SameCase{"http://localhost:7511", "http://localhost:7512", false},
                      SameCase{"http://localhost:7511", "http://localhost", false},
                      SameCase{"http://localhost:7511", "about:blank", false},
                      SameCase{"about:blank", "about:blank", false},
                      SameCase{"data:text/html,x", "data:text/html,x", false}));

struct ConsoleOriginCase {
    std::string documentOrigin;
    bool console;
};

void PrintTo(const ConsoleOriginCase& c, std::ostream* out) {
    *out << '"' << c.documentOrigin << '"';
}

class ConsoleOriginTest : public ::testing::TestWithParam<ConsoleOriginCase> {};

// The endpoints as an administrator may spell them; documents report their
// origin as the engine serialises it.
TEST_P(ConsoleOriginTest, OnlyTheEndpointsOwnOriginsGetTheBridge) {
    const std::vector<std::string> endpoints = {"http://127.1:7511/console/",
                                                "HTTPS://B\u00dcCHER.example:443/app"};
    EXPECT_EQ(IsConsoleOrigin(GetParam().documentOrigin, WebOrigins(endpoints)),
              GetParam().console);
}

INSTANTIATE_TEST_SUITE_P(
    DocumentOrigins, ConsoleOriginTest,
    ::testing::Values(ConsoleOriginCase{"http://127.0.0.1:7511", true},
                      ConsoleOriginCase{"https://xn--bcher-kva.example", true},
                      // Opaque: sandboxed frames, CSP sandbox, data: and the host's own page.
                      ConsoleOriginCase{"null", false}, ConsoleOriginCase{"", false},
                      ConsoleOriginCase{"http://127.0.0.1:7512", false},
                      ConsoleOriginCase{"https://127.0.0.1:7511", false},
                      ConsoleOriginCase{"http://localhost:7511", false},
                      ConsoleOriginCase{"http://xn--bcher-kva.example", false},
                      ConsoleOriginCase{"https://sub.xn--bcher-kva.example", false},
                      ConsoleOriginCase{"https://xn--bcher-kva.example:443", false},
                      ConsoleOriginCase{"http://127.0.0.1:7511/", false},
                      ConsoleOriginCase{"file://", false}));

TEST(ConsoleOriginTest, NoEndpointsMeansNoBridge) {
    EXPECT_FALSE(IsConsoleOrigin("http://127.0.0.1:7511", WebOrigins({"", "about:blank"})));
}

}  // namespace
