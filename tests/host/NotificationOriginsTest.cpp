/*
 * Checks that the right to show notifications follows the web origins, that is scheme, host and
 * port, of the two service endpoints. One test covers the list of origins made from the endpoints,
 * the other the decision for a single page URL.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/NotificationOrigins.h"

namespace {

// The order of the endpoints is kept, paths and the default port 443 are dropped, and host names
// become lower case. Endpoints that share an origin give one entry, and a file URL has no web
// origin and adds nothing.
TEST(NotificationOrigins, AreTheEndpointsOriginsEachOnce) {
    struct Case {
        ServiceEndpoints endpoints;
        std::vector<std::string> expected;
    } cases[] = {
        {{"http://localhost:7511", "https://console.varnholt.example"},
         {"http://localhost:7511", "https://console.varnholt.example"}},
        {{"http://10.0.0.5:7511/console/", "https://Console.Varnholt.example:443/app"},
         {"http://10.0.0.5:7511", "https://console.varnholt.example"}},
        {{"http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b"}, {"http://127.0.0.1:8080"}},
        {{"file:///opt/console.html", "https://console.varnholt.example"},
         {"https://console.varnholt.example"}},
        {{"", ""}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NotificationOrigins(c.endpoints), c.expected) << c.endpoints.intranetUrl;
}

// The endpoint's path sets no limit: /orders is allowed although the endpoint is /console/. An
// allowed origin that appears only in the query, or as the start of a longer host name, does not
// count.
TEST(MayShowNotifications, OnlyPagesOfTheEndpointsOrigins) {
    const ServiceEndpoints endpoints{"http://localhost:7511/console/",
                                     "https://console.varnholt.example"};
    struct Case {
        std::string page;
        bool expected;
    } cases[] = {
        {"http://localhost:7511/orders?id=3", true},
        {"http://LOCALHOST:7511/", true},
        {"https://console.varnholt.example/", true},
        {"https://console.varnholt.example:443/x", true},
        {"http://localhost:7512/", false},            // another port
        {"https://localhost:7511/", false},           // another scheme
        {"http://console.varnholt.example/", false},  // http, not https
        {"https://evil.example/?https://console.varnholt.example", false},
        {"https://console.varnholt.example.evil.example/", false},
        {"about:blank", false},  // the host's own error page
        {"", false},
        {"data:text/html,hi", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MayShowNotifications(c.page, endpoints), c.expected) << c.page;
}

}  // namespace
