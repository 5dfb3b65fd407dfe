/*
 * Checks that an origin gets the bridge only if it equals an entry of the console's list, port
 * included, and that an empty or opaque origin gets it in no case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/BridgeOrigins.h"

namespace {

const std::vector<std::string> kConsoleOrigins = {"http://127.0.0.1:7511",
                                                  "https://xn--bcher-kva.example"};

TEST(ConsoleOriginRuleTest, OnlyAnOriginOfTheConsoleGetsTheBridge) {
    EXPECT_TRUE(IsConsoleOrigin("http://127.0.0.1:7511", kConsoleOrigins));
    EXPECT_TRUE(IsConsoleOrigin("https://xn--bcher-kva.example", kConsoleOrigins));
    EXPECT_FALSE(IsConsoleOrigin("http://127.0.0.1:7512", kConsoleOrigins));
    EXPECT_FALSE(IsConsoleOrigin("http://127.0.0.1:7511/", kConsoleOrigins));
}

// An endpoint without an origin is handed over as an empty one.
TEST(ConsoleOriginRuleTest, OpaqueOrMissingOriginsNeverMatch) {
    // The list holds the very same value, so a plain comparison would match; these origins must be
    // refused before it.
    EXPECT_FALSE(IsConsoleOrigin("", {"", ""}));
    EXPECT_FALSE(IsConsoleOrigin("null", {"null"}));
}

}  // namespace
