#pragma once

#include <gtest/gtest.h>
// Xlib after gtest.
#include <memory>
#include <string>

#include "tests/e2e/ConsoleServer.h"
#include "tests/e2e/HostProcess.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TestDisplay.h"

// How long a test waits for the product's next event: generous, so a loaded
// machine slows a test down without failing it.
constexpr int kDeadlineMs = 30000;

template <typename Condition>
bool Eventually(Condition condition) {
    return WaitUntil(condition, kDeadlineMs);
}

// One host process per test, started in an empty folder. Its endpoints are the
// console servers the test starts; an endpoint without a server is a port that
// refuses connections.
class HostE2eTest : public ::testing::Test {
protected:
    TestDisplay display;
    RefusingPort down;
    std::unique_ptr<ConsoleServer> intranet;
    std::unique_ptr<ConsoleServer> publicServer;
    std::unique_ptr<HostProcess> host;

    void SetUp() override;
    void StartIntranet() { intranet = std::make_unique<ConsoleServer>(); }
    void StartPublic() { publicServer = std::make_unique<ConsoleServer>(); }
    // The endpoint settings a host of this test starts with.
    std::vector<std::string> EndpointEnvironment() const;
    // Starts the host and waits for its shown window.
    Window StartHost(std::vector<std::string> environment = {});
    // Asks the window manager to close the window, as Alt+F4 does.
    void CloseHostWindow(Window window);
    // Window-relative pixel colour (0xRRGGBB) of the host window.
    unsigned long Pixel(Window window, int x, int y);
};

// A host whose intranet console is one test page.
class ConsolePageE2eTest : public HostE2eTest {
protected:
    Window window = 0;

    // Serves `script` as the intranet console page and starts the host.
    void StartWithPage(const std::string& script);
    bool Iconic() { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }
    // Waits for the page's fetch of "/report?<tag>".
    bool Reported(const std::string& tag);
};

// A real pointer click at screen point (x, y), as a user's.
bool Click(int x, int y);

// A page whose whole body is one colour, plus optional script.
std::string ColourPage(const std::string& colour, const std::string& script = "");

// Page script that waits at the console server's gate `name`, then runs `then`.
std::string AfterGate(const std::string& name, const std::string& then);
