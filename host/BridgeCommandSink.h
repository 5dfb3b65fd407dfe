#pragma once

#include <optional>

#include "platform/CopyDataEnvelope.h"
#include "protocol/HostCommand.h"

// The host side of the page bridge: a copy-data envelope that carries a bridge
// message is traced and turned into the command the host window carries out.
// None when the envelope is not a bridge message or its text does not parse.
// `maximised` is the window's state as the message arrives.
std::optional<HostCommand> ReceiveBridgeCommand(const CopyDataEnvelope& envelope, bool maximised);

// The exit command: the process ends at once by SIGKILL, skipping every
// shutdown step, as an operator's forced kill would.
void EndProcessAtOnce();
