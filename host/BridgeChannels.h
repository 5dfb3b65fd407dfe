#pragma once

#include <glib.h>

#include <functional>
#include <map>

#include "platform/CopyDataEnvelope.h"
#include "protocol/BridgeChannelCodec.h"

// The host's ends of its web processes' private bridge channels, each watched
// in the main loop. A request that a host window takes is handled at once and
// answered with the window and the result in one packet; one that none takes
// is answered so at once; the exit command is answered as taken before it
// runs (BridgeChannelCodec.h). The host
// never waits on a web process: a channel whose peer does not read, sends
// what is no request, or has gone is closed.
class CBridgeChannels {
public:
    // `taker`: whether, and which, host window takes requests now.
    // `onCopyData`: handles a taken request; its result is the answer.
    CBridgeChannels(std::function<ChannelTaken()> taker,
                    std::function<long(const CopyDataEnvelope&)> onCopyData);
    ~CBridgeChannels();
    CBridgeChannels(const CBridgeChannels&) = delete;
    CBridgeChannels& operator=(const CBridgeChannels&) = delete;

    // Takes over `fd`, the host's end of a web process's channel.
    void Add(int fd);

    // Channels open now.
    size_t Count() const { return m_sources.size(); }

private:
    static gboolean OnReadable(gint fd, GIOCondition condition, gpointer self);
    // False once the channel must close.
    bool Serve(int fd);
    void Remove(int fd);

    std::function<ChannelTaken()> m_taker;
    std::function<long(const CopyDataEnvelope&)> m_onCopyData;
    std::map<int, guint> m_sources;
};
