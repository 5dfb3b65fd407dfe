/*
 * Checks the choice of a window command from the numbers m and s and the window's present state,
 * one table row for each combination. The choice is tested as a plain function, without a window.
 */
#include <gtest/gtest.h>

#include <climits>

#include "protocol/HostCommand.h"

namespace {

struct CommandCase {
    int m;
    int s;
    bool maximised;
    HostCommand command;
};

class ChooseHostCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ChooseHostCommandTest, FollowsTheCommandTable) {
    const CommandCase& c = GetParam();
    // The generated case names are mere indices, so the message has to carry the inputs.
    EXPECT_EQ(ChooseHostCommand(c.m, c.s, c.maximised), c.command)
        << "m " << c.m << " s " << c.s << " maximised " << c.maximised;
}

// Only m = 1 with s from 1 to 5 leads to a command here. The state matters for s = 2, which
// restores a maximised window and maximises another. The rows with m = 10000 or 2 reuse valid
// values of s to show that m is checked too.
const CommandCase kCases[] = {
    {1, 1, false, HostCommand::Exit},          {1, 1, true, HostCommand::Exit},
    {1, 2, true, HostCommand::Restore},        {1, 2, false, HostCommand::Maximize},
    {1, 3, false, HostCommand::Minimize},      {1, 3, true, HostCommand::Minimize},
    {1, 4, false, HostCommand::LookLogin},     {1, 5, true, HostCommand::LookWorking},
    {1, 0, false, HostCommand::Nothing},       {1, 6, false, HostCommand::Nothing},
    {1, -1, false, HostCommand::Nothing},      {10000, 3, false, HostCommand::Nothing},
    {10000, 1, false, HostCommand::Nothing},   {10000, 2, true, HostCommand::Nothing},
    {2, 1, false, HostCommand::Nothing},       {2, 2, true, HostCommand::Nothing},
    {0, 3, false, HostCommand::Nothing},       {INT_MAX, 1, false, HostCommand::Nothing},
    {INT_MIN, 3, false, HostCommand::Nothing},
};

INSTANTIATE_TEST_SUITE_P(Table, ChooseHostCommandTest, ::testing::ValuesIn(kCases));

}  // namespace
