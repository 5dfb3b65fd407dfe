#include <gtest/gtest.h>

#include <string>

#include "protocol/ProbeTarget.h"

namespace {

struct TargetCase {
    const char* name;
    const char* url;
    bool probed;
    const char* host;
    int port;
};

const TargetCase kCases[] = {
    {"HostAndPort", "http://intranet:7511", true, "intranet", 7511},
    {"PortBeforeAPath", "http://intranet:7511/console?x=1", true, "intranet", 7511},
    {"HttpWithoutPortIs80", "http://intranet/console", true, "intranet", 80},
    {"HttpsWithoutPortIs443", "https://console.example/path", true, "console.example", 443},
    {"SchemeCaseDoesNotMatter", "HTTPS://console.example", true, "console.example", 443},
    {"HttpsWithPort", "https://console.example:8443/", true, "console.example", 8443},
    {"EmptyPortIsTheDefault", "http://intranet:/", true, "intranet", 80},
    {"QueryRightAfterTheHost", "http://intranet?a=b:c", true, "intranet", 80},
    {"FragmentRightAfterTheHost", "http://intranet#top", true, "intranet", 80},
    {"UserInfoIsNotTheHost", "http://user:secret@intranet:7511/", true, "intranet", 7511},
    {"DottedAddress", "http://127.0.0.1:7511", true, "127.0.0.1", 7511},
    {"IPv6LiteralWithPort", "http://[::1]:7511/", true, "::1", 7511},
    {"IPv6LiteralWithoutPort", "http://[2001:db8::7]/console", true, "2001:db8::7", 80},
    {"IPv6ZoneIsDecoded", "http://[fe80::1%25eth0]:7511/", true, "fe80::1%eth0", 7511},
    // What a strict parser rejects is read as before: the port is left for
    // the connect to cut to 16 bits.
    {"PortAbove65535IsKept", "http://intranet:70000", true, "intranet", 70000},
    {"PortAbove65535BeforeAPathIsKept", "http://intranet:70000/console", true, "intranet", 70000},
    {"PortThatIsNoNumberIsZero", "http://intranet:console", true, "intranet", 0},
    {"NoSchemeSeparatorIsNotProbed", "intranet:7511", false, "", 0},
    {"EmptyUrlIsNotProbed", "", false, "", 0},
    {"SchemeSeparatorOnlyInTheQueryIsNotProbed", "intranet:7511/?next=http://x", false, "", 0},
    {"NoHostIsNotProbed", "file:///srv/console", false, "", 0},
    {"EmptyAuthorityIsNotProbed", "http://", false, "", 0},
};

void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class ProbeTargetTest : public testing::TestWithParam<TargetCase> {};

TEST_P(ProbeTargetTest, TakesTheAuthoritysHostAndPort) {
    const TargetCase& c = GetParam();
    const std::optional<ProbeTarget> target = ProbeTargetOf(c.url);
    ASSERT_EQ(target.has_value(), c.probed);
    if (!c.probed) return;
    EXPECT_EQ(target->host, c.host);
    EXPECT_EQ(target->port, c.port);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProbeTargetTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TargetCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
