#pragma once

// Messages from a web process to the host process over the engine's own
// channel: one-way notices that need no answer and no host window.

// A new-order sound started playing.
constexpr const char* kNewOrderAnnouncement = "varnholt.new-order";
