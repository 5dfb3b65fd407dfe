// gtest goes before the X headers: their None and Bool macros break it.
// clang-format off
#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
// clang-format on

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/CopyDataTransport.h"
#include "protocol/BridgeCodec.h"
#include "tests/support/TestDisplay.h"
#include "tests/transport/HandMadeSender.h"
#include "tests/transport/HangGuard.h"

namespace {

// The filter gets this as a raw pointer, so it must outlive the filter's registration. Only the
// main thread touches `received`, which is why it has no lock.
struct FilterState {
    Display* display;
    std::vector<std::string> received;
};

// As the host does it: requests are taken out of GDK's own event stream on the
// main thread; every other event goes on to GTK.
GdkFilterReturn CopyDataFilter(GdkXEvent* xevent, GdkEvent*, gpointer data) {
    FilterState* state = static_cast<FilterState*>(data);
    const bool handled = HandleCopyDataRequest(
        state->display, *static_cast<XEvent*>(xevent), [state](const CopyDataEnvelope& envelope) {
            // Copied by length rather than as a C string, so the terminating zero that the sender
            // counts in `sizeof text` is kept for the final comparison.
            state->received.emplace_back(static_cast<const char*>(envelope.lpData),
                                         envelope.cbData);
            return 5L;
        });
    return handled ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

TEST(GdkFilterReceiver, ServesRequestsOnTheToolkitsConnectionAndSurvivesBogusSenders) {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // Realizing creates the X window without showing it, which is enough to give it an id to send
    // to.
    gtk_widget_realize(window);
    const Window host = GDK_WINDOW_XID(gtk_widget_get_window(window));
    FilterState state{GDK_DISPLAY_XDISPLAY(gdk_display_get_default()), {}};
    gdk_window_add_filter(nullptr, &CopyDataFilter, &state);
    // The round trip makes the server create the window before the sender's separate connection
    // names it.
    gdk_display_sync(gdk_display_get_default());
    HangGuard guard;

    const char text[] = R"({"m":1,"s":4})";
    std::atomic<bool> done{false};
    CopyDataSendResult result = CopyDataSendResult::Failed;
    long reply = 0;
    long barrierReply = -1;
    std::thread sender([&] {
        TestDisplay display;
        HandMadeSender handMade(display);
        // Reaching GDK's own error handler would end the process.
        const Window gone =
            XCreateSimpleWindow(display, DefaultRootWindow(display.get()), 0, 0, 5, 5, 0, 0, 0);
        XDestroyWindow(display, gone);
        handMade.Request(host, gone, handMade.Intern(kCopyDataBlockAtom), sizeof text, 1);
        handMade.Request(host, handMade.window(), handMade.Intern(kCopyDataBlockAtom), sizeof text,
                         2);
        // The host takes requests in order, so this answer also shows that it got past the one
        // naming the destroyed window. The expected 0 differs from the initial -1, so a reply that
        // was never read cannot pass.
        barrierReply = handMade.AwaitReply(2);
        result = SendCopyData(display, host,
                              CopyDataEnvelope{BRIDGE_COPYDATA_ID, sizeof text, text}, &reply);
        done = true;
        // `done` is set first. The wakeup then ends a blocked iteration, or stays pending if the
        // loop has yet to block, so the loop cannot sleep through the end.
        g_main_context_wakeup(nullptr);
    });
    while (!done) g_main_context_iteration(nullptr, TRUE);
    sender.join();

    EXPECT_EQ(barrierReply, 0);
    EXPECT_EQ(result, CopyDataSendResult::Replied);
    EXPECT_EQ(reply, 5);
    ASSERT_EQ(state.received.size(), 1u);
    EXPECT_EQ(state.received[0], std::string(text, sizeof text));

    gdk_window_remove_filter(nullptr, &CopyDataFilter, &state);
    gtk_widget_destroy(window);
}

}  // namespace
