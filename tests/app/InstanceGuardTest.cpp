/*
 * Runs a table of path pairs through InstanceGuardPasses, which takes the search for another host
 * as a callback, so the test can fake the answer. Each row checks two things: the verdict, and
 * whether the callback was called at all.
 */
#include <gtest/gtest.h>

#include "app/InstanceGuard.h"

namespace {

struct GuardCase {
    const char* name;
    std::string own, parent;
    bool anotherRuns;
    bool passes;
    bool asked;
};

TEST(InstanceGuard, PassesForACopyOfItselfOrWhenNoOtherHostRuns) {
    const GuardCase cases[] = {
        {"equal paths pass without asking", "/opt/v/varnholt", "/opt/v/varnholt", true, true,
         false},
        {"both unreadable count as equal", "", "", true, true, false},
        {"paths differing in case are different", "/opt/v/Varnholt", "/opt/v/varnholt", true, false,
         true},
        {"started from a shell while another host runs", "/opt/v/varnholt", "/bin/bash", true,
         false, true},
        {"started from a shell with no other host", "/opt/v/varnholt", "/bin/bash", false, true,
         true},
        {"parent gone (empty path) while another host runs", "/opt/v/varnholt", "", true, false,
         true},
    };
    for (const auto& c : cases) {
        bool asked = false;
        // The callback notes that it ran before it answers. Equal paths must settle the matter
        // alone: in the first row another host runs, yet the guard passes and asked stays false.
        const bool passes = InstanceGuardPasses(c.own, c.parent, [&] {
            asked = true;
            return c.anotherRuns;
        });
        EXPECT_EQ(passes, c.passes) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

}  // namespace
