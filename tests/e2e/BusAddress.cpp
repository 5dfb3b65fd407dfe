/*
 * Collects input until a newline or the end, as the address may come in pieces, and closes the
 * descriptor before it can throw.
 */
#include "tests/e2e/BusAddress.h"

#include <unistd.h>

#include <stdexcept>

std::string ReadBusAddress(int fd) {
    char buffer[512];
    std::string line;
    ssize_t n = 0;
    while (line.find('\n') == std::string::npos && (n = read(fd, buffer, sizeof buffer)) > 0)
        line.append(buffer, static_cast<size_t>(n));
    close(fd);
    const std::string address = line.substr(0, line.find('\n'));
    if (address.empty()) throw std::runtime_error("dbus-daemon gave no address");
    return address;
}
