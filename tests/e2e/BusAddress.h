#pragma once

#include <string>

// The address a dbus-daemon started with --print-address=N writes as its first
// line on descriptor `fd`, which is closed; throws when it wrote none.
std::string ReadBusAddress(int fd);
