/*
 * Helpers for tests that wait on a pipeline: one polls a condition while serving the main context,
 * the others read the pipeline's state, its end of stream and the process's open files.
 */
#include "tests/sound/PlayerWait.h"

#include <filesystem>
#include <string>

bool Eventually(const std::function<bool()>& condition) {
    const gint64 deadline = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    for (;;) {
        // Pending events are handled first, so the condition sees their effects.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (condition()) return true;
        if (g_get_monotonic_time() >= deadline) return false;
        g_usleep(10 * 1000);
    }
}

GstState CurrentState(GstElement* pipeline) {
    GstState state = GST_STATE_VOID_PENDING;
    gst_element_get_state(pipeline, &state, nullptr, 0);
    return state;
}

void FlagEndOfStream(GstElement* pipeline, std::atomic<bool>* ended) {
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(
        bus,
        [](GstBus*, GstMessage* message, gpointer flag) {
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS)
                static_cast<std::atomic<bool>*>(flag)->store(true);
            // Passing the message on leaves it in the bus for the player's own watch.
            return GST_BUS_PASS;
        },
        ended, nullptr);
    gst_object_unref(bus);
}

bool HoldsOpen(const std::string& path) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        // Compares link targets as text, so `path` must be absolute and free of symbolic links.
        if (std::filesystem::read_symlink(entry.path(), error) == path) return true;
    }
    return false;
}
