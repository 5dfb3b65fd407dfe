// A console document cannot relax document.domain, so no page of another
// origin, a sibling subdomain included, reaches the console's b2c.
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// Puts this test process, and so every server and host it starts, in a
// network namespace of its own with only the loopback interface, up. The
// names below end in ".localhost", which the engine's resolver answers with
// the loopback address itself.
bool EnterPrivateNetwork() {
    if (unshare(CLONE_NEWNET) != 0) return false;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return up;
}

// Tries both ways a console script could relax its domain: its own setter,
// and the engine's setter taken from a fresh frame of the console's origin.
// Reports what document.domain then says.
const std::string kRelax =
    "var parentDomain = location.hostname.replace(/^[^.]*\\./, '');"
    "document.domain = parentDomain;"
    "var blank = document.createElement('iframe'); document.body.append(blank);"
    "var fromFrame = Object.getOwnPropertyDescriptor("
    "    blank.contentWindow.Document.prototype, 'domain');"
    "fromFrame.set.call(document, parentDomain);"
    "var own = Object.getOwnPropertyDescriptor(Document.prototype, 'domain');"
    "fetch('/report?domain=' + document.domain + '&configurable=' + own.configurable);";

TEST_F(HostE2eTest, TheConsolesDocumentDomainSetterChangesNothing) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", kRelax + "fetch('/report?b2c=' + typeof b2c);"));
    ASSERT_NE(StartHost(), 0u) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?b2c=function"); }))
        << host->Trace();
    EXPECT_TRUE(intranet->WasRequested("/report?domain=127.0.0.1&configurable=false"))
        << ::testing::PrintToString(intranet->Requests());
    EXPECT_EQ(host->TraceCount("document.domain = 0.0.1 ignored in " + intranet->Url() +
                               ": the console keeps its own origin\n"),
              2)
        << host->Trace();
}

TEST_F(HostE2eTest, ASiblingSubdomainThatRelaxesItsDomainCannotReachTheConsolesB2c) {
    if (!EnterPrivateNetwork()) GTEST_SKIP() << "no network namespace: " << std::strerror(errno);
    StartIntranet();
    ConsoleServer sibling;
    const std::string console =
        "http://console.varnholt.localhost:" + std::to_string(intranet->Port());
    const std::string siblingUrl =
        "http://sibling.varnholt.localhost:" + std::to_string(sibling.Port());
    // The sibling relaxes its domain as the console tried to, then reaches
    // for the console's bridge and says what happened.
    sibling.Serve("/", ColourPage("#20c060",
                                  "document.domain = 'varnholt.localhost';"
                                  "try { parent.b2c('{\"m\":1,\"s\":3}');"
                                  "  fetch('/report?called');"
                                  "} catch (e) { fetch('/report?refused=' + e.name); }"));
    intranet->Serve("/", ColourPage("#2060c0", kRelax +
                                                   "var sibling = document.createElement('iframe');"
                                                   "sibling.src = '" +
                                                   siblingUrl +
                                                   "/';"
                                                   "document.body.append(sibling);"));
    host->Start({"VARNHOLT_INTRANET_URL=" + console, "VARNHOLT_PUBLIC_URL=" + console});
    const Window window = WaitForHostWindow(display, kDeadlineMs);
    ASSERT_NE(window, 0u) << host->Trace();

    EXPECT_TRUE(Eventually([&] { return sibling.WasRequested("/report?refused=SecurityError"); }))
        << host->Trace() << ::testing::PrintToString(sibling.Requests());
    EXPECT_TRUE(
        intranet->WasRequested("/report?domain=console.varnholt.localhost&configurable=false"))
        << ::testing::PrintToString(intranet->Requests());
    EXPECT_FALSE(sibling.WasRequested("/report?called"));
    EXPECT_FALSE(HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"));
    EXPECT_EQ(host->TraceCount("json:"), 0) << host->Trace();
}

}  // namespace
