/*
 * Plays timed scripts of gestures and downloads against a DownloadGate and checks the verdict on
 * each download. A gesture step only calls NoteGesture; a download step calls DecideDownload with
 * the step's time and compares the answer. Every script gets a gate of its own, so the steps of
 * one script share state and their order matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/downloads/DownloadGate.h"

namespace {

using V = DownloadVerdict;

// One step: the operator's gesture, or a download the page starts then.
struct Step {
    // Passed on for downloads only; for a gesture it merely shows the order.
    int64_t atMs;
    bool gesture;
    V expected;  // for a download
};

TEST(DownloadGate, OnlyTheFirstDownloadWithoutTheOperatorsGestureGoesThroughInAShortTime) {
    // A refused try also restarts the quiet spell: tries at 0, kQuiet - 1 and 2 * kQuiet - 2 lie
    // one millisecond too close, while 3 * kQuiet - 2 comes exactly kQuiet after the last and
    // passes.
    constexpr int64_t kQuiet = DownloadGate::kQuietMs;
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"one download without a gesture", {{0, false, V::FirstWithoutGesture}}},
        {"fifteen from hidden frames at once",
         {{0, false, V::FirstWithoutGesture},
          {1, false, V::Refused},
          {2, false, V::Refused},
          {3, false, V::Refused}}},
        {"each click lets one through",
         {{0, true, {}},
          {10, false, V::AfterGesture},
          {20, true, {}},
          {30, false, V::AfterGesture},
          {40, false, V::FirstWithoutGesture},
          {50, false, V::Refused}}},
        {"a gesture is spent by one download",
         {{0, true, {}},
          {1, false, V::AfterGesture},
          {2, false, V::FirstWithoutGesture},
          {3, false, V::Refused}}},
        {"after a quiet spell another one goes through",
         {{0, false, V::FirstWithoutGesture},
          {kQuiet, false, V::FirstWithoutGesture},
          {kQuiet + 1, false, V::Refused}}},
        {"a page that keeps trying never gets quiet",
         {{0, false, V::FirstWithoutGesture},
          {kQuiet - 1, false, V::Refused},
          {2 * kQuiet - 2, false, V::Refused},
          {3 * kQuiet - 2, false, V::FirstWithoutGesture}}},
        {"a click after a refusal lets the next one through",
         {{0, false, V::FirstWithoutGesture},
          {1, false, V::Refused},
          {2, true, {}},
          {3, false, V::AfterGesture}}},
    };
    for (const auto& c : cases) {
        DownloadGate gate;
        for (const Step& step : c.steps) {
            if (step.gesture)
                NoteGesture(gate);
            else
                EXPECT_EQ(DecideDownload(gate, step.atMs), step.expected)
                    << c.name << " at " << step.atMs;
        }
    }
}

}  // namespace
