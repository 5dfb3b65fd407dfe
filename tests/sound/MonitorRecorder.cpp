/*
 * Runs a GStreamer pipeline that captures a PulseAudio source and hands each buffer to OnBuffer,
 * which folds the buffer's loudest sample into m_peak. The constructor builds the pipeline and
 * connects the handler, and Start and Stop only move its state. The streaming thread raises m_peak
 * while other threads read or reset it, so it is atomic.
 */
#include "tests/sound/MonitorRecorder.h"

#include <cstdint>
#include <cstdlib>

MonitorRecorder::MonitorRecorder(const std::string& serverAddress, const std::string& source) {
    gst_init(nullptr, nullptr);
    // Escaped so that a quote or backslash in either value cannot end its quoted string in the
    // pipeline description.
    gchar* server = g_strescape(serverAddress.c_str(), nullptr);
    gchar* device = g_strescape(source.c_str(), nullptr);
    gchar* description = g_strdup_printf(
        "pulsesrc server=\"%s\" device=\"%s\" ! audioconvert ! "
        "audio/x-raw,format=S16LE,layout=interleaved ! "
        "fakesink name=out sync=false signal-handoffs=true",
        server, device);
    m_pipeline = gst_parse_launch(description, nullptr);
    g_free(description);
    g_free(device);
    g_free(server);
    if (m_pipeline == nullptr) return;
    gst_object_ref_sink(m_pipeline);
    GstElement* out = gst_bin_get_by_name(GST_BIN(m_pipeline), "out");
    g_signal_connect(out, "handoff", G_CALLBACK(OnBuffer), this);
    gst_object_unref(out);
}

MonitorRecorder::~MonitorRecorder() {
    if (m_pipeline == nullptr) return;
    // The NULL state ends the streaming thread, so OnBuffer cannot run on a destroyed object.
    Stop();
    gst_object_unref(m_pipeline);
}

bool MonitorRecorder::Start() {
    if (m_pipeline == nullptr ||
        gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return false;
    GstState state = GST_STATE_VOID_PENDING;
    gst_element_get_state(m_pipeline, &state, nullptr, 20 * GST_SECOND);
    return state == GST_STATE_PLAYING;
}

void MonitorRecorder::Stop() {
    if (m_pipeline != nullptr) gst_element_set_state(m_pipeline, GST_STATE_NULL);
}

// Runs on the recording's streaming thread.
void MonitorRecorder::OnBuffer(GstElement*, GstBuffer* buffer, GstPad*, gpointer self) {
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    const auto* samples = reinterpret_cast<const int16_t*>(map.data);
    int peak = 0;
    for (size_t i = 0; i < map.size / sizeof(int16_t); ++i) {
        const int magnitude = std::abs(static_cast<int>(samples[i]));
        if (magnitude > peak) peak = magnitude;
    }
    gst_buffer_unmap(buffer, &map);
    std::atomic<int>& heard = static_cast<MonitorRecorder*>(self)->m_peak;
    int previous = heard.load();
    // A failed exchange reloads previous, so a higher peak stored meanwhile is kept: 900 does not
    // replace 1200.
    while (peak > previous && !heard.compare_exchange_weak(previous, peak)) {
    }
}
