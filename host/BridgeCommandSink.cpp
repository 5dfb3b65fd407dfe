/*
 * Unpacks an envelope, parses its text and chooses a host command, giving none when either of the
 * first two steps fails; it also ends the process on demand.
 */
#include "host/BridgeCommandSink.h"

#include <signal.h>
#include <unistd.h>

#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "platform/Supervision.h"
#include "protocol/BridgeCodec.h"

std::optional<HostCommand> ReceiveBridgeCommand(const CopyDataEnvelope& envelope, bool maximised) {
    const auto text = UnpackBridgeCopyData(envelope);
    if (!text) return std::nullopt;
    // Traced before parsing, so text that does not parse still leaves a trace.
    DebugTrace("pid:%u json:%s\n", static_cast<unsigned>(getpid()), TraceText(*text).c_str());
    int m = 0, s = 0;
    if (!ParseBridgeMessage(text->c_str(), &m, &s)) return std::nullopt;
    return ChooseHostCommand(m, s, maximised);
}

void EndProcessAtOnce() {
    // Asked for, not a crash: the supervisor must not start the host again.
    AnnounceDeliberateEnd();
    kill(getpid(), SIGKILL);
}
