/*
 * Maps a bridge message's two numbers and the window's maximised state to a single host action,
 * answering Nothing for whatever it does not list.
 */
#include "protocol/HostCommand.h"

#include "protocol/BridgeCodec.h"

HostCommand ChooseHostCommand(int m, int s, bool maximised) {
    // Notifications are the page side's business, whatever route brought one here.
    if (m == BRIDGE_GROUP_NOTIFY) return HostCommand::Nothing;
    // The group is settled before `s` is read, so an equal number from another group cannot close
    // the window.
    if (m != BRIDGE_GROUP_WINDOW) return HostCommand::Nothing;
    switch (s) {
        case BRIDGE_WINDOW_EXIT: return HostCommand::Exit;
        case BRIDGE_WINDOW_MAXIMIZE_RESTORE:
            return maximised ? HostCommand::Restore : HostCommand::Maximize;
        case BRIDGE_WINDOW_MINIMIZE: return HostCommand::Minimize;
        case BRIDGE_WINDOW_LOOK_LOGIN: return HostCommand::LookLogin;
        case BRIDGE_WINDOW_LOOK_WORKING: return HostCommand::LookWorking;
        default: return HostCommand::Nothing;
    }
}
