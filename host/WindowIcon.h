#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

// The window icon (embedded resource 128), or null when it cannot be decoded.
// The caller owns the reference.
GdkPixbuf* LoadWindowIcon();
