/*
 * Decides whether the desktop has a session bus from the address variable and, when that is unset
 * or empty, from the socket in the runtime folder.
 */
#include "app/SessionBus.h"

#include <glib.h>

#include <cstring>

#include "base/DebugTrace.h"

namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";

bool RuntimeFolderBus() {
    gchar* socket = g_build_filename(g_get_user_runtime_dir(), "bus", nullptr);
    const bool found = g_file_test(socket, G_FILE_TEST_EXISTS);
    g_free(socket);
    return found;
}

}  // namespace

bool DesktopRunsSessionBus(const char* address, bool runtimeFolderBus) {
    if (address == nullptr || *address == '\0') return runtimeFolderBus;
    return strcmp(address, kNoSessionBus) != 0;
}

void KeepToTheDesktopsSessionBus() {
    if (HasDesktopSessionBus()) return;
    // Must overwrite: the variable may be set but empty, and an empty address would still count as
    // unset.
    g_setenv(kAddressVariable, kNoSessionBus, TRUE);
    DebugTrace(
        "No session bus: the host starts none (no desktop notifications; accessibility "
        "only on a bus the display names)\n");
}

bool HasDesktopSessionBus() {
    return DesktopRunsSessionBus(g_getenv(kAddressVariable), RuntimeFolderBus());
}
