// gtest comes before Xlib, whose macros (None, Bool) clash with its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
// clang-format on
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "platform/CopyDataTransport.h"
#include "platform/HostMark.h"
#include "platform/HostWindowLookup.h"
#include "platform/TopLevelWindows.h"
#include "tests/support/CopyDataRecorder.h"
#include "tests/support/ReceiverThread.h"
#include "tests/support/TestDisplay.h"

namespace {

// Windows made by an "owner" client, changed between the calls of a lookup on
// the searching client's connection; a fresh search on a third connection is
// the reference.
class HostWindowLookupTest : public ::testing::Test {
protected:
    // The process id keeps this title apart from windows of other test processes on the same
    // display.
    std::string title = "Orvane控制台V2.0 lookup-" + std::to_string(getpid());
    std::string mark = NewHostMark();
    // Three connections: owner makes the changes, search carries the kept answer under test, and
    // reference searches afresh, so that neither search sees changes through its own client.
    TestDisplay owner;
    TestDisplay search;
    TestDisplay reference;

    // Returns a window that is titled and marked but not yet mapped. Nothing is flushed here; the
    // XSync in Settled makes sure the server has the requests before anyone searches.
    Window Make() {
        const Window w = XCreateSimpleWindow(owner, DefaultRootWindow(owner.get()), 10, 10, 200,
                                             100, 0, 0, 0);
        SetTitle(w, title);
        SetHostMark(owner, w, mark);
        return w;
    }
    void SetTitle(Window w, const std::string& text) {
        // Format 8 makes the element count a byte count, so text.size() fits the UTF-8 title
        // although its Chinese characters take three bytes each.
        XChangeProperty(owner, w, XInternAtom(owner, "_NET_WM_NAME", False),
                        XInternAtom(owner, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
    }
    // The value is a long because Xlib takes format 32 data as an array of long, even where a long
    // has 64 bits.
    void SetDisabled(Window w, long disabled) {
        XChangeProperty(owner, w, XInternAtom(owner, kDisabledProperty, False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&disabled), 1);
    }
    // The reference answer once the window manager has done its part.
    Window Settled() {
        // Requests of different connections have no common order, so the owner's must be processed
        // before the reference connection asks.
        XSync(owner, False);
        // last starts unlike answer, so that a first search that finds nothing (0) isn't mistaken
        // for the second of two equal answers.
        Window answer = 0, last = 1;
        // Two equal answers in a row: maps and unmaps go through the manager.
        WaitUntil([&] {
            answer = FindHostWindow(reference, title, mark);
            const bool same = answer == last;
            last = answer;
            usleep(20000);
            // One more search after the pause has to agree as well, so an answer that changes
            // within those 20 ms starts another round.
            return same && answer == FindHostWindow(reference, title, mark);
        });
        return answer;
    }
};

// Makes 60 random changes to two windows and compares the kept answer with the settled reference
// after each, so a change that the lookup fails to notice shows at the step where it happened.
TEST_F(HostWindowLookupTest, TheKeptAnswerEqualsAFreshSearchAtEveryCall) {
    // Created before the windows exist, so the lookup also has to notice windows that appear
    // later.
    HostWindowLookup lookup(search, title, mark);
    std::vector<Window> windows = {Make(), Make()};
    XMapRaised(owner, windows[0]);
    // The fixed seed gives the same sequence of draws in each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(7);
    for (int step = 0; step < 60; ++step) {
        // A reference, because the destroy case puts the replacement window into the same slot; a
        // copy would leave a dead id for later steps.
        Window& w = windows[random() % windows.size()];
        switch (random() % 8) {
            case 0: XMapRaised(owner, w); break;
            case 1: XUnmapWindow(owner, w); break;
            case 2: SetTitle(w, random() % 2 ? title : title + " (old)"); break;
            case 3: SetDisabled(w, static_cast<long>(random() % 2)); break;
            case 4: SetHostMark(owner, w, random() % 2 ? mark : NewHostMark()); break;
            case 5:
                XDestroyWindow(owner, w);
                w = Make();
                XMapRaised(owner, w);
                break;
            case 6: XRaiseWindow(owner, w); break;
            default: XDeleteProperty(owner, w, XInternAtom(owner, "_NET_WM_NAME", False));
        }
        // Must come before Find: once the change has settled, both searches look at the same
        // state.
        const Window expected = Settled();
        EXPECT_EQ(lookup.Find(), expected) << "step " << step;
    }
}

TEST_F(HostWindowLookupTest, AKeptAnswerCostsNoRoundTripAndASendOnlyItsAnswer) {
    CopyDataRecorder recorder(1, mark);
    // The handler keeps a reference to the recorder, which is therefore declared first and
    // destroyed after the host thread's object.
    ReceiverThread host([&recorder](Display* d, Window, const XEvent& event) {
        recorder.HandleEvent(d, event);
    });
    SetTitle(host.window(), title);
    SetHostMark(owner, host.window(), mark);
    XMapRaised(owner, host.window());
    ASSERT_EQ(Settled(), host.window());

    HostWindowLookup lookup(search, title, mark);
    CopyDataSender sender(search);
    const char text[] = R"({"m":1,"s":4})";
    // sizeof counts the ending zero: the text has 13 characters, so the block is 14 bytes.
    const CopyDataEnvelope envelope{1, sizeof text, text};
    // The first find and send stay outside the counted loop, since they may need requests for
    // setup that later calls can do without.
    ASSERT_EQ(lookup.Find(), host.window());
    ASSERT_EQ(sender.Send(host.window(), mark, envelope, nullptr), CopyDataSendResult::Replied);
    for (int call = 0; call < 5; ++call) {
        // NextRequest is the serial number that the connection's next request will get, so an
        // unchanged number proves that Find queued nothing.
        const unsigned long before = NextRequest(search.get());
        EXPECT_EQ(lookup.Find(), host.window());
        EXPECT_EQ(NextRequest(search.get()), before) << "the kept answer made a request";
        ASSERT_EQ(sender.Send(host.window(), mark, envelope, nullptr), CopyDataSendResult::Replied);
        // Select, write the block, send the request; the answer is the one wait.
        EXPECT_LE(NextRequest(search.get()) - before, 3u);
    }
    // One send before the loop and five within it.
    EXPECT_EQ(recorder.received().size(), 6u);
}

}  // namespace
