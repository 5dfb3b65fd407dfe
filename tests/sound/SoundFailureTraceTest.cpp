#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/sound/PlayerWait.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempDir.h"
#include "web-extension/NotificationSound.h"

namespace {

const char kSound[] = "freshorder.mp3";

// Takes element factories out of autoplugging and auto-detection for the
// scene's lifetime, as if their plugins were not installed.
class RankedOut {
public:
    explicit RankedOut(const std::function<bool(GstElementFactory*)>& matches) {
        // GST_RANK_NONE is the lowest rank asked for, so the list holds factories of every rank.
        GList* factories =
            gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_ANY, GST_RANK_NONE);
        for (GList* item = factories; item != nullptr; item = item->next) {
            auto* factory = GST_ELEMENT_FACTORY(item->data);
            if (!matches(factory)) continue;
            auto* feature = GST_PLUGIN_FEATURE(factory);
            // Takes a reference of its own, because freeing the list below drops those the list
            // holds.
            m_saved.emplace_back(GST_PLUGIN_FEATURE(gst_object_ref(feature)),
                                 gst_plugin_feature_get_rank(feature));
            gst_plugin_feature_set_rank(feature, GST_RANK_NONE);
        }
        gst_plugin_feature_list_free(factories);
    }
    ~RankedOut() {
        for (auto& [feature, rank] : m_saved) {
            // Ranks belong to the process-wide registry, so without this step later cases would
            // miss the same elements.
            gst_plugin_feature_set_rank(feature, rank);
            gst_object_unref(feature);
        }
    }
    RankedOut(const RankedOut&) = delete;
    RankedOut& operator=(const RankedOut&) = delete;

private:
    std::vector<std::pair<GstPluginFeature*, guint>> m_saved;
};

bool IsMp3Decoder(GstElementFactory* factory) {
    GstCaps* mp3 = gst_caps_from_string("audio/mpeg, mpegversion=(int)1, layer=(int)3");
    // Both tests are needed: the type keeps out parsers and demuxers that accept MP3 too, and the
    // caps keep out decoders for other formats.
    const bool decodes =
        gst_element_factory_list_is_type(
            factory, GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO) &&
        gst_element_factory_can_sink_any_caps(factory, mp3);
    gst_caps_unref(mp3);
    return decodes;
}

// Every audio sink the default sink could pick but the sound server's.
bool IsOtherAudioSink(GstElementFactory* factory) {
    return gst_element_factory_list_is_type(
               factory, GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO) &&
           std::string(gst_plugin_feature_get_name(factory)) != "pulsesink";
}

class Scene {
public:
    Scene() {
        std::filesystem::create_directory(m_dir / "ZURizOdo");
        SetNotificationSoundFolder(m_dir.path());
        SetNotificationSoundSink("fakesink");
    }
    ~Scene() {
        // The player goes first, while the scene's sink, folder and ranks are still in place. The
        // ranks come back last, when m_rankedOut is destroyed after this body.
        ReleaseNotificationSound();
        SetNotificationSoundSink(nullptr);
        SetNotificationSoundFolder("");
        if (m_hadServer)
            setenv("PULSE_SERVER", m_server.c_str(), 1);
        else
            unsetenv("PULSE_SERVER");
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Folder() const { return m_dir.path(); }
    std::string SoundFile() const { return m_dir / (std::string("ZURizOdo/") + kSound); }
    void InstallSound() const { WriteFile(SoundFile(), ReadFile(VH_SOUND_FILE)); }
    void InstallSound(const std::string& content) const { WriteFile(SoundFile(), content); }

    // Sound servers are looked for at a socket nobody listens on.
    void NoSoundServer() {
        const char* server = getenv("PULSE_SERVER");
        m_hadServer = server != nullptr;
        if (m_hadServer) m_server = server;
        // Nothing creates this socket in the scene's own folder, so a connection to it fails
        // whether or not the machine runs a sound server.
        setenv("PULSE_SERVER", ("unix:" + m_dir / "no-server").c_str(), 1);
    }
    void RankOut(const std::function<bool(GstElementFactory*)>& matches) {
        m_rankedOut.push_back(std::make_unique<RankedOut>(matches));
    }

private:
    TempDir m_dir;
    bool m_hadServer = false;
    std::string m_server;
    // Held by pointer because a RankedOut can be neither copied nor moved, which a growing vector
    // would need.
    std::vector<std::unique_ptr<RankedOut>> m_rankedOut;
};

// GStreamer 1.18 (Debian 11) keeps the default sink's reason to itself: the
// fallback is seen, not told. 1.22 and later name it.
const char* const kDefaultSinkCause =
    GST_CHECK_VERSION(1, 22, 0) ? "Connection refused" : "no audio output could be opened";

struct Failure {
    const char* what;
    // Sets the scene and returns the sound's name.
    std::function<const char*(Scene&)> arrange;
    // Words the traced cause holds; null when the sound plays.
    const char* cause;
};

// Keeps GoogleTest from printing the struct as raw bytes.
void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.what;
}

class SoundFailure : public ::testing::TestWithParam<Failure> {
protected:
    // Some rows query the element registry while arranging, before the first sound is requested,
    // so GStreamer must be initialized by then.
    static void SetUpTestSuite() { gst_init(nullptr, nullptr); }
};

// Each sound is followed to its end: the trace may come from the pipeline's
// threads at any time until then.
TEST_P(SoundFailure, TracesOneLineNamingTheFileAndTheCause) {
    const Failure& c = GetParam();
    Scene scene;
    const char* name = c.arrange(scene);
    // Without a name the expected path is the folder with its closing slash.
    const std::string path = scene.Folder() + "/ZURizOdo/" + (name != nullptr ? name : "");

    // Capturing starts after the scene is arranged, so output from the setup is not taken for the
    // player's.
    StderrCapture capture;
    PlayNotificationSound(name);
    // The row that plays is followed to its end as well, so the whole sound has to finish within
    // Eventually's 20 seconds.
    EXPECT_TRUE(Eventually([] {
        GstElement* player = CurrentNotificationSoundPipeline();
        return player == nullptr || CurrentState(player) == GST_STATE_NULL;
    }));
    const std::string traced = capture.Finish();

    if (c.cause == nullptr) {
        EXPECT_EQ(traced, "");
        return;
    }
    const std::string head = "Sound " + path + " failed: ";
    EXPECT_EQ(traced.compare(0, head.size(), head), 0) << traced;
    // The search starts behind the head, so words in the path cannot pass for the cause.
    EXPECT_NE(traced.find(c.cause, head.size()), std::string::npos) << traced;
    // The first newline must also be the last character: "abc\n" has it at 3, and its size is 4.
    // An empty trace would pass this line, as npos equals 0 - 1, but it fails the check of the
    // head.
    EXPECT_EQ(traced.find('\n'), traced.size() - 1) << "one line:\n" << traced;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundFailure,
    ::testing::Values(Failure{"plays",
                              [](Scene& s) {
                                  s.InstallSound();
                                  return kSound;
                              },
                              nullptr},
                      Failure{"missing_file", [](Scene&) { return kSound; }, "not found"},
                      Failure{"empty_file",
                              [](Scene& s) {
                                  s.InstallSound("");
                                  return kSound;
                              },
                              "no data"},
                      Failure{"not_audio",
                              [](Scene& s) {
                                  s.InstallSound(std::string(4096, 'x') + "no audio here");
                                  return kSound;
                              },
                              "text file"},
                      Failure{"no_decoder",
                              [](Scene& s) {
                                  s.InstallSound();
                                  s.RankOut(IsMp3Decoder);
                                  return kSound;
                              },
                              "plug-in"},
                      Failure{"no_such_sink",
                              [](Scene& s) {
                                  s.InstallSound();
                                  SetNotificationSoundSink("nosuchsink");
                                  return kSound;
                              },
                              "no audio sink element nosuchsink"},
                      Failure{"sound_server_sink_without_a_server",
                              [](Scene& s) {
                                  s.InstallSound();
                                  s.NoSoundServer();
                                  SetNotificationSoundSink("pulsesink");
                                  return kSound;
                              },
                              "Connection refused"},
                      Failure{"default_sink_without_a_server",
                              [](Scene& s) {
                                  s.InstallSound();
                                  s.NoSoundServer();
                                  s.RankOut(IsOtherAudioSink);
                                  SetNotificationSoundSink(nullptr);
                                  return kSound;
                              },
                              kDefaultSinkCause},
                      Failure{"no_name", [](Scene&) -> const char* { return nullptr; },
                              "no file name"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
