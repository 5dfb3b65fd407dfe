#pragma once

#include <gtest/gtest.h>
// Xlib after gtest.
#include <memory>
#include <string>

#include "tests/e2e/ConsoleServer.h"
#include "tests/e2e/HostProcess.h"
#include "tests/support/TestDisplay.h"

// One host process per test, started in an empty folder, with console servers
// on the loopback endpoints the e2e build was made with.
class HostE2eTest : public ::testing::Test {
protected:
    TestDisplay display;
    std::unique_ptr<ConsoleServer> intranet;
    std::unique_ptr<ConsoleServer> publicServer;
    std::unique_ptr<HostProcess> host;

    void SetUp() override;
    void StartIntranet() { intranet = std::make_unique<ConsoleServer>(VARNHOLT_E2E_INTRANET_PORT); }
    void StartPublic() { publicServer = std::make_unique<ConsoleServer>(VARNHOLT_E2E_PUBLIC_PORT); }
    // Starts the host and waits for its shown window.
    Window StartHost(const std::vector<std::string>& environment = {});
    // Asks the window manager to close the window, as Alt+F4 does.
    void CloseHostWindow(Window window);
    // Window-relative pixel colour (0xRRGGBB) of the host window.
    unsigned long Pixel(Window window, int x, int y);
};

// A page whose whole body is one colour, plus optional script.
std::string ColourPage(const std::string& colour, const std::string& script = "");
