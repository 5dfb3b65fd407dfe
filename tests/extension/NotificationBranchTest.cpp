/*
 * Drives CSimpleV8Handler with b2c messages inside the test process and watches the notification
 * sound's GStreamer pipeline. Sound folder, sink and current pipeline are reached through free
 * functions and shared by all handlers, so the fixture sets them up before each test and clears
 * them afterwards. Destroying a handler ends the sound only if that handler started the current
 * one.
 */
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/extension/RecordingHostLink.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempDir.h"
#include "web-extension/NotificationSound.h"
#include "web-extension/SimpleV8Handler.h"

namespace {

// The real player on a silent sink, with the sound where the host unpacks it.
class NotificationBranch : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(m_folder / "ZURizOdo");
        std::filesystem::copy_file(VH_SOUND_FILE, m_folder / "ZURizOdo/freshorder.mp3");
        SetNotificationSoundFolder(m_folder.path());
        // fakesink discards the audio, so the pipeline can reach PLAYING without a sound device.
        SetNotificationSoundSink("fakesink");
    }
    void TearDown() override {
        // The player goes first, while its sound file is still there: m_folder is destroyed only
        // after TearDown.
        ReleaseNotificationSound();
        SetNotificationSoundSink(nullptr);
        SetNotificationSoundFolder("");
    }

    TempDir m_folder;
    RecordingHostLink link;
};

// Pipeline state changes are asynchronous, so this blocks until the change completes, for at most
// 20 seconds. After a timeout it returns the state reached so far, and the caller's comparison
// fails instead of hanging.
GstState SettledState(GstElement* pipeline) {
    GstState state = GST_STATE_VOID_PENDING;
    gst_element_get_state(pipeline, &state, nullptr, 20 * GST_SECOND);
    return state;
}

TEST_F(NotificationBranch, NewOrderPlaysTheSoundTracesAndSendsNothing) {
    CSimpleV8Handler handler(link);
    const std::string text = R"({"m":10000,"s":3})";
    StderrCapture capture;
    EXPECT_TRUE(handler.Execute("b2c", 1, &text));
    EXPECT_EQ(capture.Finish(), "Pid:" + std::to_string(getpid()) + " json:" + text + " len:17\n");

    GstElement* player = CurrentNotificationSoundPipeline();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(SettledState(player), GST_STATE_PLAYING);
    EXPECT_TRUE(link.offered.empty());
    // The sound is announced once over the link, while the message itself is not offered to the
    // host.
    EXPECT_EQ(link.announcements, 1);
}

TEST_F(NotificationBranch, OtherNotificationsPlayNothing) {
    CSimpleV8Handler handler(link);
    const std::string text = R"({"m":10000,"s":4})";
    StderrCapture capture;
    EXPECT_TRUE(handler.Execute("b2c", 1, &text));
    // Ends the capture; the trace text is not of interest here.
    capture.Finish();
    EXPECT_EQ(CurrentNotificationSoundPipeline(), nullptr);
    EXPECT_EQ(link.announcements, 0);
}

TEST_F(NotificationBranch, OnlyTheHandlerThatRangStopsTheSound) {
    const std::string text = R"({"m":10000,"s":3})";
    auto first = std::make_unique<CSimpleV8Handler>(link);
    auto owner = std::make_unique<CSimpleV8Handler>(link);
    auto other = std::make_unique<CSimpleV8Handler>(link);
    StderrCapture capture;
    first->Execute("b2c", 1, &text);
    owner->Execute("b2c", 1, &text);
    capture.Finish();
    // Read after both calls, so this is the pipeline started for `owner`, which replaced the one
    // of `first`.
    GstElement* player = CurrentNotificationSoundPipeline();
    ASSERT_NE(player, nullptr);
    // Neither an unrelated handler nor the one whose sound was replaced.
    other.reset();
    // Destroying `first` must compare ownership, not just whether it ever rang, or it would
    // silence the sound of `owner`.
    first.reset();
    EXPECT_EQ(CurrentNotificationSoundPipeline(), player);
    owner.reset();
    EXPECT_EQ(CurrentNotificationSoundPipeline(), nullptr);
}

}  // namespace
