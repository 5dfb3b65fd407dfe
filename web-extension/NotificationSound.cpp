#include "web-extension/NotificationSound.h"

#include <gst/gst.h>

#include <utility>

#include "platform/ProcessInfo.h"

namespace {

constexpr size_t kMaxPathBytes = 260;

// All calls come from the web process's main thread, so no lock guards these.
GstElement* g_pipeline = nullptr;
std::string g_folder;
std::string g_sinkFactory;

void InitGStreamerOnce() {
    static const bool initialised = (gst_init(nullptr, nullptr), true);
    (void)initialised;
}

// Runs on the main context: errors are posted from streaming threads, where
// changing the pipeline's state could deadlock.
gboolean OnBusMessage(GstBus*, GstMessage* message, gpointer pipeline) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
        gst_element_set_state(GST_ELEMENT(pipeline), GST_STATE_NULL);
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

GstElement* MakePipeline(const std::string& path) {
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    if (uri == nullptr) return nullptr;
    GstElement* pipeline = gst_element_factory_make("playbin", "notification-sound");
    if (pipeline == nullptr) {
        g_free(uri);
        return nullptr;
    }
    gst_object_ref_sink(pipeline);
    g_object_set(pipeline, "uri", uri, nullptr);
    g_free(uri);
    // A notification is only heard: no video window, no subtitles.
    gst_util_set_object_arg(G_OBJECT(pipeline), "flags", "audio+soft-volume");
    if (!g_sinkFactory.empty()) {
        GstElement* sink = gst_element_factory_make(g_sinkFactory.c_str(), nullptr);
        if (sink != nullptr) {
            g_object_set(sink, "sync", TRUE, nullptr);
            g_object_set(pipeline, "audio-sink", sink, nullptr);
        }
    }
    return pipeline;
}

}  // namespace

bool NotificationSoundPath(const std::string& folder, const char* fileName, std::string& path) {
    if (fileName == nullptr || *fileName == '\0') return false;
    std::string candidate = folder + "/ZURizOdo/" + fileName;
    if (candidate.size() + 1 > kMaxPathBytes) return false;
    path = std::move(candidate);
    return true;
}

bool PlayNotificationSound(const char* fileName) {
    DiscardPipeline();
    std::string path;
    if (!NotificationSoundPath(g_folder.empty() ? ExecutableFolder() : g_folder, fileName, path))
        return false;
    InitGStreamerOnce();
    GstElement* pipeline = MakePipeline(path);
    if (pipeline == nullptr) return false;
    g_pipeline = pipeline;
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_add_watch(bus, OnBusMessage, pipeline);
    gst_object_unref(bus);
    // A fresh pipeline starts at the beginning of the file; the state change
    // completes on GStreamer's threads while the caller goes on.
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        return false;
    }
    return true;
}

void ReleaseNotificationSound() {
    DiscardPipeline();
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
