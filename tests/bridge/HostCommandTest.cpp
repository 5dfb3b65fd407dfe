/*
 * Checks ChooseHostCommand against a table that pairs two message numbers and the window's
 * maximised state with the expected command. The function takes plain values and returns an enum,
 * so no window is needed.
 */
#include <gtest/gtest.h>

#include <climits>

#include "bridge/HostCommand.h"

namespace {

struct CommandCase {
    int m;
    int s;
    bool maximised;
    HostCommand command;
};

// Each row runs as a test of its own, so one wrong row does not hide the others.
class ChooseHostCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ChooseHostCommandTest, FollowsTheCommandTable) {
    const CommandCase& c = GetParam();
    EXPECT_EQ(ChooseHostCommand(c.m, c.s, c.maximised), c.command)
        << "m " << c.m << " s " << c.s << " maximised " << c.maximised;
}

// Only s 2 depends on the window state here: Restore when maximised, Maximize when not. Rows with
// m other than 1 expect None even where s is a known number, and the INT_MAX and INT_MIN rows
// cover the ends of the range.
const CommandCase kCases[] = {
    {1, 1, false, HostCommand::Exit},       {1, 1, true, HostCommand::Exit},
    {1, 2, true, HostCommand::Restore},     {1, 2, false, HostCommand::Maximize},
    {1, 3, false, HostCommand::Minimize},   {1, 3, true, HostCommand::Minimize},
    {1, 4, false, HostCommand::LookLogin},  {1, 5, true, HostCommand::LookWorking},
    {1, 0, false, HostCommand::None},       {1, 6, false, HostCommand::None},
    {1, -1, false, HostCommand::None},      {10000, 3, false, HostCommand::None},
    {10000, 1, false, HostCommand::None},   {10000, 2, true, HostCommand::None},
    {2, 1, false, HostCommand::None},       {2, 2, true, HostCommand::None},
    {0, 3, false, HostCommand::None},       {INT_MAX, 1, false, HostCommand::None},
    {INT_MIN, 3, false, HostCommand::None},
};

INSTANTIATE_TEST_SUITE_P(Table, ChooseHostCommandTest, ::testing::ValuesIn(kCases));

}  // namespace
