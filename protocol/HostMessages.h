#pragma once

// Messages from a web process to the host process over the engine's own
// channel: one-way, needing no answer and no host window.

// A new-order sound started playing.
constexpr const char* kNewOrderAnnouncement = "varnholt.new-order";

// Carries one file descriptor: the host's end of the web process's private
// bridge channel (BridgeChannelCodec.h).
constexpr const char* kBridgeChannelMessage = "varnholt.bridge-channel";
