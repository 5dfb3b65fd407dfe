#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "host/BridgeChannels.h"

// The bridge's requests to the host window: its web processes' channels,
// whose requests the window takes while it is shown (minimised counts) and
// no modal box of the host disables it; each taken request's command is
// carried out on the window.
class CBridgeIntake {
public:
    struct Window {
        std::function<bool()> enabled;
        // The window's state as a request arrives.
        std::function<bool()> maximised;
        // A window command (host/geometry/SystemCommands.h).
        std::function<void(unsigned command)> sysCommand;
        // 0 the login look of the caption strip, 1 the working one.
        std::function<void(int look)> setLook;
    };

    CBridgeIntake(GtkWidget* window, Window actions);
    CBridgeIntake(const CBridgeIntake&) = delete;
    CBridgeIntake& operator=(const CBridgeIntake&) = delete;

    // Takes over `fd`, the host's end of a web process's channel.
    void Add(int fd) { m_channels.Add(fd); }

private:
    ChannelTaken Take() const;
    bool OnCopyData(const CopyDataEnvelope& envelope);

    GtkWidget* const m_window;
    const Window m_actions;
    CBridgeChannels m_channels;
};
