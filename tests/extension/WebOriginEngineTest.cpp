// The host's origin of an endpoint against the web engine's own: for every spelling
// below, the host must name the origin the engine gives the loaded document,
// or nothing when the engine has no http(s) origin for it.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "host/browser/WebOrigin.h"

namespace {

// The result stays empty unless the engine parses the URL to an http or https origin, so
// about:blank, data: and file: addresses come out as no origin at all.
std::optional<std::string> EngineOrigin(const std::string& url) {
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(url.c_str());
    std::optional<std::string> text;
    // This string belongs to the origin object, so it is read before the unref below. g_strcmp0
    // accepts a null protocol, which then matches neither scheme.
    const char* protocol = webkit_security_origin_get_protocol(origin);
    if (g_strcmp0(protocol, "http") == 0 || g_strcmp0(protocol, "https") == 0) {
        // The serialised text is a new allocation: it is copied into the optional and then freed.
        // A null result leaves the optional empty, and g_free accepts null.
        gchar* serialised = webkit_security_origin_to_string(origin);
        if (serialised != nullptr) text = serialised;
        g_free(serialised);
    }
    webkit_security_origin_unref(origin);
    return text;
}

// Each parameter is one URL spelling. No expected origin is stored beside it, because the engine
// supplies the answer when the test runs.
class WebOriginEngineTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WebOriginEngineTest, MatchesTheEngine) {
    // Comparing optionals makes two empty results equal, while an origin on one side only is a
    // failure. The URL is printed because the generated test names carry just an index.
    EXPECT_EQ(WebOrigin(GetParam()), EngineOrigin(GetParam())) << GetParam();
}

// A new spelling needs no more than another string here. Escapes such as \t and \n put real
// control characters into the URL, whereas %00 is three ordinary characters, so c_str() still
// passes the whole string.
INSTANTIATE_TEST_SUITE_P(
    Spellings, WebOriginEngineTest,
    ::testing::Values(
        "http://localhost:7511", "https://a.example:443/x", "http://a.example:80/",
        "https://a.example:80/", "http://h:0080/", "HTTP://LOCALHOST:7511/Console",
        "http://user:pw@a.example:8080/", "http://a.example:/", "http://a.example?q",
        "http://a.example#f", "http://a.example\\evil.example/", "  http://a.ex\tample/\n",
        "http://%41.example/", "http://a.example./", "http://%2e/", "http://a..b/", "http://a_b/",
        "http://b\u00fccher.example", "http://B\u00dcCHER.example/", "http://fa\u00df.de/",
        "http://xn--BCHER-kva.example/", "http://m\u00fcnchen./",
        "http://\uff11\uff12\uff17.\uff10.\uff10.\uff11/", "http://127.1:7511",
        "http://0x7f.1:7511/", "http://0X7F.0.0.1/", "http://0177.0.0.1/", "http://2130706433/",
        "http://127.0.0.1./", "http://1.2.65535/", "http://4294967295/", "http://0x/",
        "http://1.a/", "http://a.0x1g/", "http://[0:0::1]:7511", "http://[0:0:0:0:0:0:0:0]/",
        "http://[::FFFF:127.0.0.1]/", "http://[1:0:0:2:0:0:0:3]/", "http://[1:0:0:2:0:0:3:4]/",
        "http://[1:2:3:4:5:6:0:8]/", "http://[2001:DB8:0000:0000:0001::]/", "http://256.0.0.1/",
        "http://1.2.3.4.5/", "http://1.2.3.08/", "http://1..2/", "http://1.2.65536/",
        "http://4294967296/", "http://99999999999999999999/", "http://a.1/", "http://[::1%25eth0]/",
        "http://[g::1]/", "http://[::01.2.3.4]/", "http://[::1/", "http://a%20b/", "http://a%00b/",
        "http://a<b/", "http://a^b/", "http://a%zz/", "http://%ff.example/", "http://:7511/",
        "http://", "http://a.example:65536/", "http://a.example:75x1/", "about:blank",
        "data:text/html,<p>hi</p>", "file:///tmp/page.html"));

}  // namespace
