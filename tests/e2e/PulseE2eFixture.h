#pragma once

#include <memory>

#include "tests/e2e/E2eFixture.h"
#include "tests/sound/PrivatePulseServer.h"

// A host test with a sound server of its own, which the host's web processes
// reach when started with PULSE_SERVER=pulse->Address().
class PulseHostE2eTest : public HostE2eTest {
protected:
    std::unique_ptr<PrivatePulseServer> pulse;

    void SetUp() override {
        HostE2eTest::SetUp();
        if (!PrivatePulseServer::Installed())
            GTEST_SKIP() << "pulseaudio is not installed (scripts/install-deps.sh installs it)";
        pulse = std::make_unique<PrivatePulseServer>();
        ASSERT_TRUE(pulse->Running()) << pulse->Log();
    }
};
