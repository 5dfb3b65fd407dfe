/*
 * Checks that an id from the handler registry leads to its handler only until it is removed, and
 * that a later handler gets a different id.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tests/extension/RecordingHostLink.h"
#include "web-extension/HandlerRegistry.h"

namespace {

TEST(HandlerRegistry, FindsAHandlerUntilItIsRemoved) {
    RecordingHostLink link;
    CHandlerRegistry registry;
    auto handler = std::make_unique<CSimpleV8Handler>(link);
    // Kept before the move, which leaves `handler` null; it serves only for comparing addresses.
    CSimpleV8Handler* const raw = handler.get();
    const CHandlerRegistry::Id id = registry.Add(std::move(handler));
    EXPECT_EQ(registry.Find(id), raw);
    registry.Remove(id);
    EXPECT_EQ(registry.Find(id), nullptr);
    registry.Remove(id);  // a second release of the same frame binding is harmless
}

TEST(HandlerRegistry, StaleIdNeverReachesALaterHandler) {
    RecordingHostLink link;
    CHandlerRegistry registry;
    const CHandlerRegistry::Id first = registry.Add(std::make_unique<CSimpleV8Handler>(link));
    registry.Remove(first);
    const CHandlerRegistry::Id second = registry.Add(std::make_unique<CSimpleV8Handler>(link));
    EXPECT_NE(first, second);
    // If ids were reused, this lookup would return the second handler to a holder of the first
    // one's id.
    EXPECT_EQ(registry.Find(first), nullptr);
    EXPECT_NE(registry.Find(second), nullptr);
}

}  // namespace
