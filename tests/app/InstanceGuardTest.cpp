#include <gtest/gtest.h>

#include "app/InstanceGuard.h"

namespace {

struct GuardCase {
    const char* name;
    std::string own, parent;
    bool windowExists;
    bool passes;
    bool searched;
};

TEST(InstanceGuard, PassesForACopyOfItselfOrWhenNoHostWindowExists) {
    const GuardCase cases[] = {
        {"equal paths pass without a search", "/opt/v/varnholt", "/opt/v/varnholt", true, true, false},
        {"both unreadable count as equal", "", "", true, true, false},
        {"paths differing in case are different", "/opt/v/Varnholt", "/opt/v/varnholt", true, false, true},
        {"started from a shell while a host window exists", "/opt/v/varnholt", "/bin/bash", true, false, true},
        {"started from a shell with no host window", "/opt/v/varnholt", "/bin/bash", false, true, true},
        {"parent gone (empty path) with a host window", "/opt/v/varnholt", "", true, false, true},
    };
    for (const auto& c : cases) {
        bool searched = false;
        const bool passes = InstanceGuardPasses(c.own, c.parent, [&] {
            searched = true;
            return c.windowExists;
        });
        EXPECT_EQ(passes, c.passes) << c.name;
        EXPECT_EQ(searched, c.searched) << c.name;
    }
}

}  // namespace
