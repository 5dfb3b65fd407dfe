#include "host/BridgeIntake.h"

#include <gdk/gdkx.h>

#include <optional>
#include <utility>

#include "host/BridgeCommandSink.h"
#include "host/geometry/SystemCommands.h"

CBridgeIntake::CBridgeIntake(GtkWidget* window, Window actions)
    : m_window(window),
      m_actions(std::move(actions)),
      m_channels([this] { return Take(); },
                 [this](const CopyDataEnvelope& envelope) { return long{OnCopyData(envelope)}; }) {}

ChannelTaken CBridgeIntake::Take() const {
    if (!gtk_widget_get_visible(m_window) || !m_actions.enabled()) return {};
    GdkWindow* window = gtk_widget_get_window(m_window);
    const uint64_t id = window != nullptr && GDK_IS_X11_WINDOW(window) ? GDK_WINDOW_XID(window) : 0;
    return {true, id};
}

bool CBridgeIntake::OnCopyData(const CopyDataEnvelope& envelope) {
    const std::optional<HostCommand> command =
        ReceiveBridgeCommand(envelope, m_actions.maximised());
    if (!command) return false;
    switch (*command) {
        case HostCommand::Exit: EndProcessAtOnce(); break;
        case HostCommand::Restore: m_actions.sysCommand(SC_RESTORE); break;
        case HostCommand::Maximize: m_actions.sysCommand(SC_MAXIMIZE); break;
        case HostCommand::Minimize: m_actions.sysCommand(SC_MINIMIZE); break;
        case HostCommand::LookLogin: m_actions.setLook(0); break;
        case HostCommand::LookWorking: m_actions.setLook(1); break;
        case HostCommand::Nothing: break;
    }
    return false;
}
