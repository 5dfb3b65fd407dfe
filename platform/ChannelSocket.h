#pragma once

#include <string>

// Packet sockets of the bridge's private channel: a connected pair, one end
// for each process, each packet read whole or not at all.

// Both ends of a new pair, close-on-exec; false when none can be made.
bool MakeChannelPair(int (&ends)[2]);

// Sends one packet. `wait`: block while the peer's buffer is full, else give
// up at once. False when the peer is gone or the packet did not go.
bool SendPacket(int fd, const std::string& packet, bool wait);

enum class PacketRead { Packet, Closed, Oversized, NothingYet };

// Reads the next packet into `packet`; one longer than `limit` is consumed
// and reported as Oversized. `wait`: block until a packet or the end comes,
// else NothingYet when none is there. A peer that closed its end, or an
// error, reads as Closed.
PacketRead ReceivePacket(int fd, size_t limit, bool wait, std::string& packet);
