#pragma once

// The one place where the code meets library versions newer than the oldest
// it supports (GLib 2.66, GTK 3.24.24, GStreamer 1.18, WebKitGTK 2.44 with
// either engine API). Everything else calls these, never the newer function.

// $XDG_STATE_HOME, else ~/.local/state (g_get_user_state_dir, GLib 2.72).
const char* UserStateFolder();
