#include "web-extension/NotificationSound.h"

#include <gst/gst.h>

#include <cstring>
#include <future>
#include <utility>

#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "platform/ProcessInfo.h"

namespace {

// All calls come from the web process's main thread, so no lock guards these.
GstElement* g_pipeline = nullptr;
const void* g_owner = nullptr;
std::string g_path;
// Several elements may report one fault; the first names its cause.
bool g_failureTraced = false;
// A sound server that is down fails every sound until it is back: one line for
// the outage, one for its end.
bool g_failing = false;
std::string g_folder;
std::string g_sinkFactory;

// The player made ahead of the first sound, off the page's path, and what it
// was made for.
struct PreparedPlayer {
    std::future<GstElement*> pipeline;
    std::string path;
    std::string sinkFactory;
};
PreparedPlayer g_prepared;

void InitGStreamerOnce() {
    static const bool initialised = (gst_init(nullptr, nullptr), true);
    (void)initialised;
}

void TraceFailure(const std::string& path, const char* cause) {
    if (g_failureTraced) return;
    g_failureTraced = true;
    if (g_failing) return;
    g_failing = true;
    DebugTrace("Sound %s failed: %s\n", TraceText(path).c_str(), TraceText(cause).c_str());
}

void TracePlaying(const std::string& path) {
    if (g_failureTraced || !g_failing) return;
    g_failing = false;
    DebugTrace("Sound %s plays again\n", TraceText(path).c_str());
}

void TraceFailure(const std::string& path, GstMessage* message) {
    GError* error = nullptr;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
        gst_message_parse_error(message, &error, nullptr);
    else
        gst_message_parse_warning(message, &error, nullptr);
    TraceFailure(path, error != nullptr ? error->message : "unknown error");
    g_clear_error(&error);
}

bool MadeBy(GstElement* element, const char* factoryName) {
    GstElementFactory* factory = element != nullptr ? gst_element_get_factory(element) : nullptr;
    return factory != nullptr &&
           std::strcmp(gst_plugin_feature_get_name(factory), factoryName) == 0;
}

// Without a usable device the default sink warns and swaps in a fake sink that
// plays on in silence; nothing else tells that the sound is not heard.
bool IsDefaultSinkFallback(GstMessage* message) {
    return GST_MESSAGE_TYPE(message) == GST_MESSAGE_WARNING && GST_IS_ELEMENT(message->src) &&
           MadeBy(GST_ELEMENT(message->src), "autoaudiosink");
}

// GStreamer 1.18 (Debian 11) tries the default sink before it is in the
// pipeline, so its warning goes nowhere; what it swapped in shows it instead.
bool PlaysIntoTheDefaultSinksFake(GstElement* pipeline) {
    bool fake = false;
    GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (!fake && gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        GstElement* element = GST_ELEMENT(g_value_get_object(&item));
        GstObject* parent = gst_object_get_parent(GST_OBJECT(element));
        fake = MadeBy(element, "fakesink") && parent != nullptr && GST_IS_ELEMENT(parent) &&
               MadeBy(GST_ELEMENT(parent), "autoaudiosink");
        if (parent != nullptr) gst_object_unref(parent);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
    return fake;
}

// Runs on the main context: errors and the end are posted from streaming
// threads, where changing the pipeline's state could deadlock.
gboolean OnBusMessage(GstBus*, GstMessage* message, gpointer pipeline) {
    switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR:
            TraceFailure(g_path, message);
            gst_element_set_state(GST_ELEMENT(pipeline), GST_STATE_NULL);
            break;
        case GST_MESSAGE_WARNING:
            // Left to run: unheard, it still ends as a heard sound would.
            if (IsDefaultSinkFallback(message)) TraceFailure(g_path, message);
            break;
        case GST_MESSAGE_STATE_CHANGED: {
            GstState state = GST_STATE_VOID_PENDING;
            gst_message_parse_state_changed(message, nullptr, &state, nullptr);
            if (GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline) && state == GST_STATE_PLAYING) {
                if (PlaysIntoTheDefaultSinksFake(GST_ELEMENT(pipeline)))
                    TraceFailure(g_path, "no audio output could be opened");
                TracePlaying(g_path);
            }
            break;
        }
        case GST_MESSAGE_EOS:
            // A finished pipeline left in PLAYING keeps its audio stream open,
            // so the sound server never lets the device idle.
            gst_element_set_state(GST_ELEMENT(pipeline), GST_STATE_NULL);
            break;
        default: break;
    }
    return G_SOURCE_CONTINUE;
}

void DiscardPipeline() {
    if (g_pipeline == nullptr) return;
    gst_element_set_state(g_pipeline, GST_STATE_NULL);
    // The watch holds the bus, which would otherwise outlive the pipeline.
    GstBus* bus = gst_element_get_bus(g_pipeline);
    gst_bus_remove_watch(bus);
    gst_object_unref(bus);
    gst_object_unref(g_pipeline);
    g_pipeline = nullptr;
}

// Null with `cause` set when a part is missing.
GstElement* MakePipeline(const std::string& path, std::string& cause) {
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    if (uri == nullptr) {
        cause = "no URI for the path";
        return nullptr;
    }
    GstElement* pipeline = gst_element_factory_make("playbin", "notification-sound");
    if (pipeline == nullptr) {
        g_free(uri);
        cause = "no playbin element";
        return nullptr;
    }
    gst_object_ref_sink(pipeline);
    g_object_set(pipeline, "uri", uri, nullptr);
    g_free(uri);
    // A notification is only heard: no video window, no subtitles.
    gst_util_set_object_arg(G_OBJECT(pipeline), "flags", "audio+soft-volume");
    if (!g_sinkFactory.empty()) {
        GstElement* sink = gst_element_factory_make(g_sinkFactory.c_str(), nullptr);
        if (sink == nullptr) {
            gst_object_unref(pipeline);
            cause = "no audio sink element " + g_sinkFactory;
            return nullptr;
        }
        g_object_set(sink, "sync", TRUE, nullptr);
        g_object_set(pipeline, "audio-sink", sink, nullptr);
    }
    return pipeline;
}

std::string SoundFolder() {
    return g_folder.empty() ? ExecutableFolder() : g_folder;
}

// The prepared player when it was made for `path` and the current sink; any
// other is freed.
GstElement* TakePreparedPipeline(const std::string& path) {
    if (!g_prepared.pipeline.valid()) return nullptr;
    // Waits while it is still being made: no slower than making another.
    GstElement* pipeline = g_prepared.pipeline.get();
    if (pipeline != nullptr &&
        (g_prepared.path != path || g_prepared.sinkFactory != g_sinkFactory)) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        pipeline = nullptr;
    }
    return pipeline;
}

}  // namespace

void PrepareNotificationSound(const char* fileName) {
    std::string path;
    if (!NotificationSoundPath(SoundFolder(), fileName, path)) return;
    g_prepared.path = path;
    g_prepared.sinkFactory = g_sinkFactory;
    g_prepared.pipeline = std::async(std::launch::async, [path] {
        InitGStreamerOnce();
        std::string cause;
        GstElement* pipeline = MakePipeline(path, cause);
        // Ready holds no audio stream: the sink opens one when a sound plays.
        if (pipeline != nullptr) gst_element_set_state(pipeline, GST_STATE_READY);
        return pipeline;
    });
}

bool NotificationSoundPath(const std::string& folder, const char* fileName, std::string& path) {
    if (fileName == nullptr || *fileName == '\0') return false;
    path = folder + "/ZURizOdo/" + fileName;
    return true;
}

bool PlayNotificationSound(const char* fileName, const void* owner) {
    DiscardPipeline();
    g_owner = owner;
    g_failureTraced = false;
    const std::string folder = SoundFolder();
    if (!NotificationSoundPath(folder, fileName, g_path)) {
        g_path = folder + "/ZURizOdo/" + (fileName != nullptr ? fileName : "");
        TraceFailure(g_path, "no file name");
        return false;
    }
    InitGStreamerOnce();
    std::string cause;
    GstElement* pipeline = TakePreparedPipeline(g_path);
    if (pipeline == nullptr) pipeline = MakePipeline(g_path, cause);
    if (pipeline == nullptr) {
        TraceFailure(g_path, cause.c_str());
        return false;
    }
    g_pipeline = pipeline;
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_add_watch(bus, OnBusMessage, pipeline);
    // A fresh pipeline starts at the beginning of the file; the state change
    // completes on GStreamer's threads while the caller goes on.
    const bool started =
        gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
    if (!started) {
        // Stopping flushes the bus, so the element's own reason is taken first.
        GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        if (error != nullptr) {
            TraceFailure(g_path, error);
            gst_message_unref(error);
        } else {
            TraceFailure(g_path, "could not start playing");
        }
        gst_element_set_state(pipeline, GST_STATE_NULL);
    }
    gst_object_unref(bus);
    return started;
}

void ReleaseNotificationSound(const void* owner) {
    if (owner == g_owner) DiscardPipeline();
}

void SetNotificationSoundFolder(const std::string& folder) {
    g_folder = folder;
}

void SetNotificationSoundSink(const char* sinkFactory) {
    g_sinkFactory = sinkFactory != nullptr ? sinkFactory : "";
}

GstElement* CurrentNotificationSoundPipeline() {
    return g_pipeline;
}
