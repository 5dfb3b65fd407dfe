#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/sound/MonitorRecorder.h"
#include "tests/sound/PlayerWait.h"
#include "tests/sound/PrivatePulseServer.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempDir.h"
#include "web-extension/NotificationSound.h"

namespace {

const char kSound[] = "freshorder.mp3";
const char kSink[] = "vhtest";

// Far above the noise of a silent null sink (0) and far below the chime's
// peaks, which are normalised to -3 dB (about 23000).
constexpr int kAudible = 2000;

// The player on the default sink as the web process runs it, with a sound
// server of the test's own behind it.
class SoundServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivatePulseServer::Installed())
            GTEST_SKIP() << "pulseaudio is not installed (scripts/install-deps.sh installs it)";
        m_server = std::make_unique<PrivatePulseServer>();
        ASSERT_TRUE(m_server->Running()) << m_server->Log();
        // Before the player's first connection, so the default sink finds it.
        setenv("PULSE_SERVER", m_server->Address().c_str(), 1);
        std::filesystem::create_directory(m_dir / "ZURizOdo");
        WriteFile(m_dir / "ZURizOdo/freshorder.mp3", ReadFile(VH_SOUND_FILE));
        SetNotificationSoundFolder(m_dir.path());
        SetNotificationSoundSink(nullptr);
    }

    void TearDown() override {
        ReleaseNotificationSound();
        SetNotificationSoundFolder("");
        unsetenv("PULSE_SERVER");
    }

    // The sink is idle, or already suspended, once nothing plays into it.
    bool SinkAtRest() const {
        const std::string state = m_server->SinkState(kSink);
        return state == "IDLE" || state == "SUSPENDED";
    }

    TempDir m_dir;
    std::unique_ptr<PrivatePulseServer> m_server;
};

TEST_F(SoundServer, SoundIsHeardAndLetsGoOfTheSinkWhenItEnds) {
    MonitorRecorder recorder(m_server->Address(), std::string(kSink) + ".monitor");
    ASSERT_TRUE(recorder.Start());
    ASSERT_NE(m_server->SinkState(kSink), "") << m_server->Log();
    ASSERT_EQ(m_server->SinkInputs(), "");

    for (const char* round : {"first", "repeat"}) {
        SCOPED_TRACE(round);
        recorder.ResetPeak();
        ASSERT_TRUE(PlayNotificationSound(kSound));
        GstElement* player = CurrentNotificationSoundPipeline();
        ASSERT_NE(player, nullptr);
        // Outlives the pipeline, whose bus calls in from its own threads.
        static std::atomic<bool> ended;
        ended = false;
        FlagEndOfStream(player, &ended);

        // While it plays, its stream is listed and the sink's monitor hears it.
        bool listed = false;
        EXPECT_TRUE(Eventually([&] {
            listed = listed || !m_server->SinkInputs().empty();
            return listed && recorder.Peak() > kAudible;
        })) << "stream listed: "
            << listed << ", loudest sample " << recorder.Peak();
        ASSERT_TRUE(Eventually([&] { return ended.load(); }));
        EXPECT_TRUE(Eventually([&] { return m_server->SinkInputs().empty(); }))
            << "still playing into the server:\n"
            << m_server->SinkInputs();
        EXPECT_EQ(CurrentNotificationSoundPipeline(), player) << "the player stays";
    }

    // The recording keeps the monitor, and with it the sink, busy.
    recorder.Stop();
    EXPECT_TRUE(Eventually([&] { return SinkAtRest(); })) << m_server->SinkState(kSink);
}

TEST_F(SoundServer, APlayerPreparedAtStartHoldsNoStreamAndTheFirstAlertIsHeard) {
    MonitorRecorder recorder(m_server->Address(), std::string(kSink) + ".monitor");
    ASSERT_TRUE(recorder.Start());
    PrepareNotificationSound(kSound);
    // Waiting for the first new order costs the sound server nothing.
    bool listed = false;
    for (int i = 0; i < 20 && !listed; ++i) {
        listed = !m_server->SinkInputs().empty();
        g_usleep(50000);
    }
    EXPECT_FALSE(listed) << m_server->SinkInputs();

    ASSERT_TRUE(PlayNotificationSound(kSound));
    EXPECT_TRUE(Eventually([&] { return recorder.Peak() > kAudible; }))
        << "loudest sample " << recorder.Peak();
    recorder.Stop();
}

TEST_F(SoundServer, AfterTheServerRestartsTheNextSoundIsHeardAndTheOutageIsTracedOnce) {
    const std::string path = m_dir / "ZURizOdo/freshorder.mp3";
    StderrCapture capture;
    ASSERT_TRUE(PlayNotificationSound(kSound));
    ASSERT_TRUE(Eventually([&] { return !m_server->SinkInputs().empty(); })) << m_server->Log();

    m_server->Kill();
    // Both fail the same way; the player settles after each.
    for (int outage = 0; outage < 2; ++outage) {
        PlayNotificationSound(kSound);
        EXPECT_TRUE(Eventually([] {
            GstElement* player = CurrentNotificationSoundPipeline();
            return player == nullptr || CurrentState(player) == GST_STATE_NULL;
        }));
    }

    ASSERT_TRUE(m_server->Start()) << m_server->Log();
    ASSERT_TRUE(PlayNotificationSound(kSound));
    EXPECT_TRUE(Eventually([&] { return !m_server->SinkInputs().empty(); })) << m_server->Log();
    GstElement* player = CurrentNotificationSoundPipeline();
    EXPECT_TRUE(Eventually([&] { return CurrentState(player) == GST_STATE_PLAYING; }));
    const std::string traced = capture.Finish();

    const std::string failed = "Sound " + path + " failed: ";
    const size_t first = traced.find(failed);
    ASSERT_NE(first, std::string::npos) << traced;
    EXPECT_EQ(traced.find(failed, first + 1), std::string::npos) << traced;
    EXPECT_NE(traced.find("Sound " + path + " plays again\n"), std::string::npos) << traced;
}

}  // namespace
