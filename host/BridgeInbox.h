#pragma once

#include <gdk/gdk.h>

#include <deque>
#include <functional>
#include <string>

#include "platform/CopyDataEnvelope.h"
#include "platform/CopyDataRequest.h"

// Takes in copy-data requests sent to any window of the host process and
// handles them in short turns with pauses between, so that no flood of
// requests, malformed or not, keeps the window from drawing and answering.
// Requests for the main window go to `onCopyData`; any other window of the
// host (a pop-up, the About box) answers 0 at once, so no sender hangs on one.
// Malformed requests are dropped unanswered and summed up in one trace line a
// second at most.
class CBridgeInbox {
public:
    // `credential`: what every block must begin with (the host mark).
    CBridgeInbox(GdkDisplay* display, std::string credential,
                 std::function<long(const CopyDataEnvelope&)> onCopyData);
    ~CBridgeInbox();
    CBridgeInbox(const CBridgeInbox&) = delete;
    CBridgeInbox& operator=(const CBridgeInbox&) = delete;

    // The X window whose requests reach `onCopyData`.
    void SetMainWindow(unsigned long window) { m_mainWindow = window; }

private:
    static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
    static gboolean OnWork(gpointer self);
    static gboolean OnSummary(gpointer self);
    void Handle(const CopyDataRequest& request);
    void CountDropped();

    GdkDisplay* m_display;
    const std::string m_credential;
    std::function<long(const CopyDataEnvelope&)> m_onCopyData;
    unsigned long m_mainWindow = 0;
    std::deque<CopyDataRequest> m_pending;
    unsigned m_dropped = 0;
    guint m_work = 0;
    guint m_summary = 0;
};
