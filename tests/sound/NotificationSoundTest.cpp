/*
 * Plays real sounds through the notification player into a fakesink and checks the pipeline's
 * life: start, restart, release, end of sound and unplayable files. The fixture gives each test
 * its own sound folder. Tests register the pipelines they see with WatchFreed, and TearDown
 * releases the player and waits until each registered one is gone. Waiting goes through
 * Eventually, which also runs the main context that the player's bus messages need.
 */
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "tests/sound/PlayerWait.h"
#include "tests/support/TempDir.h"
#include "web-extension/NotificationSound.h"

namespace {

const char kSound[] = "freshorder.mp3";

// Waits up to 20 seconds for a state change in progress; one that is still unfinished then yields
// the state reached so far, which fails the callers' comparison with PLAYING.
GstState SettledState(GstElement* pipeline) {
    GstState state = GST_STATE_VOID_PENDING;
    gst_element_get_state(pipeline, &state, nullptr, 20 * GST_SECOND);
    return state;
}

gint64 Position(GstElement* pipeline) {
    // Stays -1 when the pipeline cannot answer the query yet, so a caller can tell that from
    // position 0.
    gint64 position = -1;
    gst_element_query_position(pipeline, GST_FORMAT_TIME, &position);
    return position;
}

GstElement* Player() {
    return CurrentNotificationSoundPipeline();
}

// Flags outlive every test, so a pipeline that leaks past its test cannot
// write into freed memory when it finally goes.
std::deque<bool> g_freedFlags;

class NotificationSound : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory(m_dir / "ZURizOdo");
        SetNotificationSoundFolder(m_dir.path());
        SetNotificationSoundSink("fakesink");
    }

    // Every pipeline a test has seen must be gone once the player is released.
    void TearDown() override {
        // The release comes first because it drops the player's own reference; the flags below
        // could not turn true before that.
        ReleaseNotificationSound();
        // A streaming thread may hold the last reference a moment longer.
        for (size_t i = m_firstFlag; i < g_freedFlags.size(); ++i)
            EXPECT_TRUE(Eventually([i] { return g_freedFlags[i]; }))
                << "pipeline " << i - m_firstFlag << " leaked";
        SetNotificationSoundSink(nullptr);
        SetNotificationSoundFolder("");
    }

    void InstallSound() { WriteFile(SoundFile(), ReadFile(VH_SOUND_FILE)); }
    std::string SoundFile() const { return m_dir / (std::string("ZURizOdo/") + kSound); }

    // Registers a flag that turns true when the pipeline is disposed of. A weak reference does not
    // keep the pipeline alive, so watching it cannot hide or cause a leak. The returned reference
    // stays valid as more flags are added, because a deque does not move its elements when it
    // grows at the end.
    const bool& WatchFreed(GstElement* pipeline) {
        bool& freed = g_freedFlags.emplace_back(false);
        g_object_weak_ref(
            G_OBJECT(pipeline), [](gpointer flag, GObject*) { *static_cast<bool*>(flag) = true; },
            &freed);
        return freed;
    }

    TempDir m_dir;
    // Index of this test's first flag. The fixture is built anew for each test, so TearDown skips
    // the flags of earlier tests.
    size_t m_firstFlag = g_freedFlags.size();
};

TEST_F(NotificationSound, RequestStartsPlayingAndTheSoundRunsOn) {
    InstallSound();
    ASSERT_TRUE(PlayNotificationSound(kSound));
    GstElement* pipeline = Player();
    ASSERT_NE(pipeline, nullptr);
    WatchFreed(pipeline);

    EXPECT_EQ(SettledState(pipeline), GST_STATE_PLAYING);
    const gint64 start = Position(pipeline);
    EXPECT_GE(start, 0);
    // One position only shows that the sound started; a later, larger one shows that it is moving
    // on.
    EXPECT_TRUE(Eventually([&] { return Position(pipeline) > start; }));
}

TEST_F(NotificationSound, SecondRequestRestartsTheSoundInANewPipeline) {
    InstallSound();
    ASSERT_TRUE(PlayNotificationSound(kSound));
    GstElement* first = Player();
    ASSERT_NE(first, nullptr);
    const bool& firstFreed = WatchFreed(first);
    // The first sound must get well into the file, or a restart could not be told from a sound
    // that simply went on: the second pipeline has to report a position below the one reached
    // here, which is at least 500 ms.
    ASSERT_TRUE(Eventually([&] { return Position(first) >= 500 * GST_MSECOND; }));
    const gint64 reached = Position(first);

    ASSERT_TRUE(PlayNotificationSound(kSound));
    // Read without waiting, so the old pipeline must be gone by the time the request returns.
    EXPECT_TRUE(firstFreed) << "the first pipeline is stopped and freed before the new one";
    GstElement* second = Player();
    ASSERT_NE(second, nullptr);
    WatchFreed(second);
    EXPECT_EQ(SettledState(second), GST_STATE_PLAYING);
    EXPECT_LT(Position(second), reached);
}

TEST_F(NotificationSound, ReleaseStopsAndFreesThePlayer) {
    InstallSound();
    ASSERT_TRUE(PlayNotificationSound(kSound));
    GstElement* pipeline = Player();
    ASSERT_NE(pipeline, nullptr);
    const bool& freed = WatchFreed(pipeline);
    ASSERT_EQ(SettledState(pipeline), GST_STATE_PLAYING);

    ReleaseNotificationSound();
    EXPECT_TRUE(freed);
    EXPECT_EQ(Player(), nullptr);

    // A second release finds no player and must leave things as they are.
    ReleaseNotificationSound();
    EXPECT_EQ(Player(), nullptr);
}

TEST_F(NotificationSound, PlayerStaysAfterTheSoundEndsUntilTheNextRequest) {
    InstallSound();
    ASSERT_TRUE(PlayNotificationSound(kSound));
    GstElement* pipeline = Player();
    ASSERT_NE(pipeline, nullptr);
    const bool& freed = WatchFreed(pipeline);
    // Outlives the pipeline, whose bus calls in from its own threads.
    static std::atomic<bool> ended;
    // Being static, the flag would still be true from an earlier run of this test in the same
    // process.
    ended = false;
    FlagEndOfStream(pipeline, &ended);
    ASSERT_EQ(SettledState(pipeline), GST_STATE_PLAYING);
    // Shows that HoldsOpen does see the file during playback, which gives the later check for a
    // closed file its meaning.
    EXPECT_TRUE(HoldsOpen(SoundFile()));

    ASSERT_TRUE(Eventually([&] { return ended.load(); }));
    // The ended sound gives back its file and sink, not the player.
    EXPECT_TRUE(Eventually([&] { return CurrentState(pipeline) == GST_STATE_NULL; }));
    EXPECT_FALSE(HoldsOpen(SoundFile()));
    EXPECT_EQ(Player(), pipeline);
    EXPECT_FALSE(freed);

    ASSERT_TRUE(PlayNotificationSound(kSound));
    EXPECT_TRUE(freed);
    ASSERT_NE(Player(), nullptr);
    WatchFreed(Player());
    EXPECT_EQ(SettledState(Player()), GST_STATE_PLAYING);
}

struct BadFile {
    const char* what;
    std::function<void(const std::string& path)> prepare;
};

// GoogleTest calls this to print the parameter; without it, it would dump the bytes of the struct.
void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.what;
}

class UnplayableSound : public NotificationSound, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnplayableSound, StaysSilentAndALaterRequestPlays) {
    GetParam().prepare(SoundFile());
    // The result is ignored because a bad file may be refused at once or fail later in the
    // pipeline; the wait below accepts both, no player or one in the NULL state.
    PlayNotificationSound(kSound);
    if (Player() != nullptr) WatchFreed(Player());
    EXPECT_TRUE(
        Eventually([] { return Player() == nullptr || CurrentState(Player()) == GST_STATE_NULL; }));

    InstallSound();
    ASSERT_TRUE(PlayNotificationSound(kSound));
    ASSERT_NE(Player(), nullptr);
    WatchFreed(Player());
    EXPECT_EQ(SettledState(Player()), GST_STATE_PLAYING);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnplayableSound,
    ::testing::Values(BadFile{"missing", [](const std::string&) {}},
                      BadFile{"empty", [](const std::string& path) { WriteFile(path, ""); }},
                      BadFile{"not_a_sound",
                              [](const std::string& path) {
                                  WriteFile(path, std::string(4096, 'x') + "no audio here");
                              }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(NotificationSound, APathFarBeyondTwoHundredSixtyBytesPlays) {
    // Two 150-byte components put the sound far past the 260 bytes a Windows
    // path buffer holds.
    const std::string folder = m_dir / std::string(150, 'a') + "/" + std::string(150, 'b');
    // A single name is limited to 255 bytes on common Linux file systems, so it takes two nested
    // folders to pass 260, and create_directories to make them all.
    std::filesystem::create_directories(folder + "/ZURizOdo");
    WriteFile(folder + "/ZURizOdo/" + kSound, ReadFile(VH_SOUND_FILE));
    SetNotificationSoundFolder(folder);

    ASSERT_TRUE(PlayNotificationSound(kSound));
    ASSERT_NE(Player(), nullptr);
    WatchFreed(Player());
    EXPECT_EQ(SettledState(Player()), GST_STATE_PLAYING);
}

}  // namespace
