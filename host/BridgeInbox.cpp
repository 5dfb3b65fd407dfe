#include "host/BridgeInbox.h"

#include <gdk/gdkx.h>

#include <utility>

#include "base/DebugTrace.h"
#include "platform/CopyDataTransport.h"

namespace {

// A page waits for every answer, so requests go before drawing; but work comes
// in turns of at most this much, each followed by a pause in which drawing and
// input go on, so that no flood keeps the window from either.
constexpr gint64 kWorkBudgetUs = 4000;
constexpr guint kPauseMs = 8;
constexpr gint kWorkPriority = G_PRIORITY_HIGH_IDLE + 10;  // above GDK's redraw

}  // namespace

CBridgeInbox::CBridgeInbox(GdkDisplay* display, std::string credential,
                           std::function<long(const CopyDataEnvelope&)> onCopyData)
    : m_display(display), m_credential(std::move(credential)), m_onCopyData(std::move(onCopyData)) {
    // Every window of the process: a request for a pop-up must be answered too.
    gdk_window_add_filter(nullptr, &CBridgeInbox::Filter, this);
}

CBridgeInbox::~CBridgeInbox() {
    gdk_window_remove_filter(nullptr, &CBridgeInbox::Filter, this);
    if (m_work != 0) g_source_remove(m_work);
    if (m_summary != 0) g_source_remove(m_summary);
}

GdkFilterReturn CBridgeInbox::Filter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
    auto* inbox = static_cast<CBridgeInbox*>(self);
    CopyDataRequest request{};
    switch (ReadCopyDataRequest(GDK_DISPLAY_XDISPLAY(inbox->m_display),
                                *static_cast<XEvent*>(xevent), &request)) {
        case RequestKind::NotARequest: return GDK_FILTER_CONTINUE;
        case RequestKind::Malformed: inbox->CountDropped(); return GDK_FILTER_REMOVE;
        case RequestKind::Request: break;
    }
    inbox->m_pending.push_back(request);
    if (inbox->m_work == 0)
        inbox->m_work = g_idle_add_full(kWorkPriority, &CBridgeInbox::OnWork, inbox, nullptr);
    return GDK_FILTER_REMOVE;
}

gboolean CBridgeInbox::OnWork(gpointer self) {
    auto* inbox = static_cast<CBridgeInbox*>(self);
    const gint64 until = g_get_monotonic_time() + kWorkBudgetUs;
    while (!inbox->m_pending.empty() && g_get_monotonic_time() < until) {
        const CopyDataRequest request = inbox->m_pending.front();
        inbox->m_pending.pop_front();
        inbox->Handle(request);
    }
    inbox->m_work = inbox->m_pending.empty()
                        ? 0
                        : g_timeout_add_full(G_PRIORITY_DEFAULT_IDLE, kPauseMs,
                                             &CBridgeInbox::OnWork, inbox, nullptr);
    return G_SOURCE_REMOVE;
}

void CBridgeInbox::Handle(const CopyDataRequest& request) {
    Display* display = GDK_DISPLAY_XDISPLAY(m_display);
    // A sender that went away raises errors that are no fault of the host.
    gdk_x11_display_error_trap_push(m_display);
    const std::optional<std::string> block = TakeCopyDataBlock(display, request, m_credential);
    gdk_x11_display_error_trap_pop_ignored(m_display);
    if (!block) {
        CountDropped();
        return;
    }
    long result = 0;
    if (request.target == m_mainWindow) {
        // Outside any trap: X errors of the handler's own work stay the toolkit's.
        result = m_onCopyData(CopyDataEnvelope{request.dwData, request.cbData, block->data()});
    }
    gdk_x11_display_error_trap_push(m_display);
    ReplyToCopyData(display, request, result);
    gdk_x11_display_error_trap_pop_ignored(m_display);
}

void CBridgeInbox::CountDropped() {
    ++m_dropped;
    if (m_summary == 0) m_summary = g_timeout_add_seconds(1, &CBridgeInbox::OnSummary, this);
}

gboolean CBridgeInbox::OnSummary(gpointer self) {
    auto* inbox = static_cast<CBridgeInbox*>(self);
    inbox->m_summary = 0;
    DebugTrace("Dropped %u malformed copy-data requests\n", inbox->m_dropped);
    inbox->m_dropped = 0;
    return G_SOURCE_REMOVE;
}
