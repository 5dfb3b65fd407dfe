#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/TempDir.h"

// A PulseAudio server of the test's own, with a home and runtime folder of its
// own, whose default sink is the null sink "vhtest". Its only way in is a
// socket in a temporary folder; the sink suspends after one idle second.
class PrivatePulseServer {
public:
    // Whether a pulseaudio executable is on the PATH.
    static bool Installed();

    // Starts the server and waits until it answers; its socket is `socket`
    // when given (its folder must exist), else one in its own folder.
    explicit PrivatePulseServer(const std::string& socket = "");
    // Stops the server and waits for it to exit.
    ~PrivatePulseServer();

    // Ends the server as a crash would, leaving its socket file behind.
    void Kill();
    // Starts a server again on the same socket and waits until it answers.
    bool Start();
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    bool Running() const { return m_answers; }
    // "unix:<socket>", as PULSE_SERVER takes it.
    const std::string& Address() const { return m_address; }
    // What the server wrote, for a failure's message.
    std::string Log() const;

    // Output of "pactl <arguments>" against this server; false when pactl
    // fails.
    bool Pactl(const std::string& arguments, std::string* output) const;
    // Streams playing into any sink, one line each; empty when none, and
    // never empty when pactl fails.
    std::string SinkInputs() const;
    // The sink's state as pactl names it (RUNNING, IDLE, SUSPENDED), or empty.
    std::string SinkState(const std::string& sink) const;

private:
    TempDir m_dir;
    std::string m_address;
    pid_t m_pid = -1;
    bool m_answers = false;
};
