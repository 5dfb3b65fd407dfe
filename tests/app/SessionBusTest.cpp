#include <gtest/gtest.h>

#include "app/SessionBus.h"

namespace {

TEST(SessionBus, OnlyAnAddressOrTheRuntimeFolderSocketIsTheDesktopsBus) {
    const struct {
        const char* name;
        const char* address;
        bool runtimeFolderBus;
        bool desktops;
    } cases[] = {
        {"a plain X session: nothing", nullptr, false, false},
        {"a systemd user bus", nullptr, true, true},
        {"an address the session set", "unix:path=/run/user/1000/bus", false, true},
        {"an address beside the socket", "unix:path=/tmp/dbus-x", true, true},
        {"an empty address counts as none", "", false, false},
        {"an empty address with the socket", "", true, true},
        {"the address of no bus, from an earlier start", kNoSessionBus, false, false},
        {"the address of no bus wins over the socket", kNoSessionBus, true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopRunsSessionBus(c.address, c.runtimeFolderBus), c.desktops) << c.name;
}

}  // namespace
