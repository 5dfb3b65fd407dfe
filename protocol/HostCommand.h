#pragma once

// What the host window does for a bridge message that reached it.
enum class HostCommand { Nothing, Exit, Restore, Maximize, Minimize, LookLogin, LookWorking };

// The host's command table; `maximised` is the window's state when the message
// arrives, which turns the maximise/restore toggle into one of the two.
HostCommand ChooseHostCommand(int m, int s, bool maximised);
