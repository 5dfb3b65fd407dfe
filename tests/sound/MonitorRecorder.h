#pragma once

#include <gst/gst.h>

#include <atomic>
#include <string>

// Records a sound server's source, here a sink's monitor, and keeps the
// loudest sample it has heard.
class MonitorRecorder {
public:
    MonitorRecorder(const std::string& serverAddress, const std::string& source);
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // False when the recording could not start.
    bool Start();
    // Ends the recording, so that it no longer keeps the source busy.
    void Stop();

    // Largest sample magnitude since the last reset, out of 32767.
    int Peak() const { return m_peak.load(); }
    void ResetPeak() { m_peak = 0; }

private:
    static void OnBuffer(GstElement*, GstBuffer* buffer, GstPad*, gpointer self);

    GstElement* m_pipeline = nullptr;
    std::atomic<int> m_peak{0};
};
