#pragma once

#include <gst/gst.h>

#include <atomic>
#include <functional>
#include <string>

// Runs the default main context while waiting, as the web process's main loop
// would, so that the player's bus watch sees the pipeline's messages. False
// when the condition still fails after a generous deadline.
bool Eventually(const std::function<bool()>& condition);

// The pipeline's state now, without waiting for a change in progress.
GstState CurrentState(GstElement* pipeline);

// Sets `ended` when the pipeline posts its end of stream, whatever the main
// context is doing; the flag must outlive the pipeline.
void FlagEndOfStream(GstElement* pipeline, std::atomic<bool>* ended);

// True while this process has `path` open.
bool HoldsOpen(const std::string& path);
