// gtest comes before Xlib, whose macros (None, Bool) clash with its templates.
#include <gtest/gtest.h>
// clang-format off
#include "platform/HostSelection.h"
// clang-format on
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "tests/support/TestDisplay.h"

namespace {

// Copies started together: each child opens its own connection, waits for the
// common start signal, tries to take the claim and reports the outcome, then
// holds what it got until the test lets it go.
TEST(HostSelection, OfCopiesStartedTogetherExactlyOneTakesTheClaim) {
    TestDisplay display;  // fails the test without a display
    constexpr int kCopies = 8;
    int start[2], results[2], release[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(results), 0);
    ASSERT_EQ(pipe(release), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kCopies; ++i) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(start[1]);
            close(release[1]);
            HostSelection claim;
            char go;
            if (read(start[0], &go, 1) != 0) _exit(2);  // released by the close
            const char outcome = static_cast<char>('0' + static_cast<int>(claim.Take()));
            if (write(results[1], &outcome, 1) != 1) _exit(2);
            if (read(release[0], &go, 1) != 0) _exit(2);
            _exit(0);
        }
        children.push_back(child);
    }
    close(start[0]);
    close(start[1]);  // every copy goes at once
    int taken = 0, held = 0;
    for (int i = 0; i < kCopies; ++i) {
        char outcome = 0;
        ASSERT_EQ(read(results[0], &outcome, 1), 1);
        if (outcome == '0' + static_cast<int>(HostSelection::Claim::Taken)) ++taken;
        if (outcome == '0' + static_cast<int>(HostSelection::Claim::HeldByAnother)) ++held;
    }
    close(release[1]);
    for (const pid_t child : children) waitpid(child, nullptr, 0);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(held, kCopies - 1);
}

TEST(HostSelection, TheClaimGoesWithItsOwnersConnection) {
    TestDisplay display;
    {
        HostSelection first;
        ASSERT_EQ(first.Take(), HostSelection::Claim::Taken);
        HostSelection second;
        EXPECT_EQ(second.Take(), HostSelection::Claim::HeldByAnother);
        // Nobody has a window of the host's title: nothing to bring forward.
        EXPECT_FALSE(second.BringOwnerForward("no such window title"));
    }
    HostSelection next;
    EXPECT_EQ(next.Take(), HostSelection::Claim::Taken);
}

}  // namespace
